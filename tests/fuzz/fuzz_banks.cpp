// Bank bytes in, lines out: what the loader makes of any bytes must equal a plain reading of
// the file format done here byte by byte, in memory and (with FUZZ_BANKS_FILES set) through a
// real file and the banks' item reading.
#include "banks/banks.h"
#include "base/failure.h"
#include "base/windows1252.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Windows-1252 one byte at a time; the five bytes Windows leaves unassigned stay C1 controls.
char16_t cp1252(unsigned char byte) {
    switch (byte) {
    case 0x80:
        return 0x20AC; // euro sign
    case 0x82:
        return 0x201A; // single low-9 quotation mark
    case 0x83:
        return 0x0192; // f with hook
    case 0x84:
        return 0x201E; // double low-9 quotation mark
    case 0x85:
        return 0x2026; // ellipsis
    case 0x86:
        return 0x2020; // dagger
    case 0x87:
        return 0x2021; // double dagger
    case 0x88:
        return 0x02C6; // circumflex accent
    case 0x89:
        return 0x2030; // per mille sign
    case 0x8A:
        return 0x0160; // S caron
    case 0x8B:
        return 0x2039; // single left angle quotation mark
    case 0x8C:
        return 0x0152; // OE ligature
    case 0x8E:
        return 0x017D; // Z caron
    case 0x91:
        return 0x2018; // left single quotation mark
    case 0x92:
        return 0x2019; // right single quotation mark
    case 0x93:
        return 0x201C; // left double quotation mark
    case 0x94:
        return 0x201D; // right double quotation mark
    case 0x95:
        return 0x2022; // bullet
    case 0x96:
        return 0x2013; // en dash
    case 0x97:
        return 0x2014; // em dash
    case 0x98:
        return 0x02DC; // small tilde
    case 0x99:
        return 0x2122; // trade mark sign
    case 0x9A:
        return 0x0161; // s caron
    case 0x9B:
        return 0x203A; // single right angle quotation mark
    case 0x9C:
        return 0x0153; // oe ligature
    case 0x9E:
        return 0x017E; // z caron
    case 0x9F:
        return 0x0178; // Y diaeresis
    default:
        return byte; // Latin-1 and the unassigned 81, 8D, 8F, 90, 9D
    }
}

using Lines = std::vector<std::u16string>;

// The format read literally: CR LF is one line end, a lone CR or LF is one, LF CR is two,
// a NUL ends the text, and what follows the last line end is a line only if it is not empty.
Lines referenceLines(const uint8_t* data, size_t size) {
    Lines lines;
    std::u16string line;
    bool afterCr = false;
    for (size_t i = 0; i < size && data[i] != 0; ++i) {
        const uint8_t byte = data[i];
        if (byte == '\r') {
            lines.push_back(line);
            line.clear();
            afterCr = true;
        } else if (byte == '\n') {
            if (!afterCr) {
                lines.push_back(line);
                line.clear();
            }
            afterCr = false;
        } else {
            line.push_back(cp1252(byte));
            afterCr = false;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void printText(const char* what, const QString& text) {
    std::fprintf(stderr, "%s (%lld):", what, static_cast<long long>(text.size()));
    for (const QChar c : text)
        std::fprintf(stderr, " %04X", c.unicode());
    std::fprintf(stderr, "\n");
}

bool same(const QString& text, const std::u16string& expected) {
    if (text.size() != static_cast<qsizetype>(expected.size()))
        return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (text[static_cast<qsizetype>(i)].unicode() != expected[i])
            return false;
    return true;
}

[[noreturn]] void mismatch(const char* where, const QString& got, const std::u16string& expected,
                           long long line) {
    std::fprintf(stderr, "MISMATCH in %s at line %lld\n", where, line);
    printText("program  ", got);
    printText("reference", QString::fromStdU16String(expected));
    std::abort();
}

void compare(const char* where, const QStringList& got, const Lines& expected) {
    if (got.size() != static_cast<qsizetype>(expected.size())) {
        std::fprintf(stderr, "MISMATCH in %s: %lld lines, reference %zu\n", where,
                     static_cast<long long>(got.size()), expected.size());
        for (const QString& line : got)
            printText("program  ", line);
        for (const auto& line : expected)
            printText("reference", QString::fromStdU16String(line));
        std::abort();
    }
    for (size_t k = 0; k < expected.size(); ++k)
        if (!same(got[static_cast<qsizetype>(k)], expected[k]))
            mismatch(where, got[static_cast<qsizetype>(k)], expected[k], static_cast<long long>(k));
}

// One in-memory file for the whole run, rewritten for every input and read through its path.
struct BankFile {
    int fd;
    QString path;
};

const BankFile& bankFile() {
    static const BankFile file = [] {
        const int fd = memfd_create("bank", 0);
        if (fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return BankFile{fd, QStringLiteral("/proc/self/fd/%1").arg(fd)};
    }();
    return file;
}

const QString& writeBank(const uint8_t* data, size_t size) {
    const BankFile& file = bankFile();
    if (ftruncate(file.fd, 0) != 0 ||
        (size > 0 && pwrite(file.fd, data, size, 0) != static_cast<ssize_t>(size))) {
        std::perror("writing the bank");
        std::abort();
    }
    return file.path;
}

// Going through a file for every input would slow fuzzing down several times over, so fuzzing
// checks the in-memory steps the loading is made of and the file path is checked on request:
// run.sh replays the corpus with FUZZ_BANKS_FILES=1.
bool throughFiles() {
    static const bool on = std::getenv("FUZZ_BANKS_FILES") != nullptr;
    return on;
}

void checkFilePath(const uint8_t* data, size_t size, const Lines& expected) {
    const QString& path = writeBank(data, size);
    try {
        compare("the bank file's lines", BankText(readBankBytes(path)).lines(), expected);

        // The phases' reading: whole lines cut to the item length, "" past the end.
        Banks banks;
        banks.load(1, path);
        if (banks.lineCount(1) != static_cast<int>(expected.size())) {
            std::fprintf(stderr, "MISMATCH in Banks: %d lines, reference %zu\n", banks.lineCount(1),
                         expected.size());
            std::abort();
        }
        for (int k = -1; k <= static_cast<int>(expected.size()); ++k) {
            std::u16string item;
            if (k >= 0 && k < static_cast<int>(expected.size()))
                item = expected[static_cast<size_t>(k)].substr(0, Banks::ItemLength);
            if (!same(banks.line(1, k), item))
                mismatch("Banks::line", banks.line(1, k), item, k);
        }
    } catch (const Failure& failure) {
        std::fprintf(stderr, "readBankBytes failed: %s\n", qPrintable(failure.message()));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Lines expected = referenceLines(data, size);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // Every byte decodes to its own character, NULs and all.
    std::u16string decoded;
    for (size_t i = 0; i < size; ++i)
        decoded.push_back(cp1252(data[i]));
    const QString text = decodeWindows1252(bytes);
    if (!same(text, decoded))
        mismatch("decodeWindows1252", text, decoded, 0);

    // The bank text stops at a NUL by itself, and is also handed the bytes cut there, as
    // readBankBytes cuts them.
    compare("BankText::lines", BankText(bytes).lines(), expected);
    const qsizetype nul = bytes.indexOf('\0');
    compare("BankText::lines after the NUL cut",
            BankText(nul < 0 ? bytes : bytes.left(nul)).lines(), expected);

    // The lines the banks keep: the bytes with an index of their line ends.
    const BankText bank(bytes);
    if (bank.size() != static_cast<int>(expected.size())) {
        std::fprintf(stderr, "MISMATCH in BankText: %d lines, reference %zu\n", bank.size(),
                     expected.size());
        std::abort();
    }
    std::u16string all;
    for (int k = 0; k < bank.size(); ++k) {
        const std::u16string& line = expected[static_cast<size_t>(k)];
        if (!same(bank.line(k), line))
            mismatch("BankText::line", bank.line(k), line, k);
        all += (k > 0 ? u"\n" : u"") + line;
    }
    if (!bank.line(-1).isEmpty() || !bank.line(bank.size()).isEmpty())
        mismatch("BankText::line past the end", bank.line(bank.size()), u"", bank.size());
    if (!same(bank.joined(), all))
        mismatch("BankText::joined", bank.joined(), all, 0);

    if (throughFiles())
        checkFilePath(data, size, expected);
    return 0;
}
