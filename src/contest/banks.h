#pragma once

#include "contest/bank_layout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

// The lines of a text: CR LF, a lone CR and a lone LF each end a line (LF CR is two ends),
// a NUL ends the whole text, and a final line end adds no empty line.
QStringList splitLines(const QString& text);

// What stands at a path once links are followed.
enum class FileKind {
    Regular,
    Missing,
    BrokenLink, // a link to nothing (or to itself, round a loop)
    Folder,
    Pipe,
    Socket,
    CharacterDevice,
    BlockDevice,
    Unreachable, // a folder on the way cannot be searched
};
FileKind fileKind(const QString& path);

// A regular file's bytes, with the size its file told when they were read.
struct RegularFile {
    QByteArray bytes;
    qint64 size = 0;
};

// Up to `limit` bytes of the file at path when it is a regular file; nothing when it is anything
// else or cannot be read. Nothing but a regular file is ever opened, and it is opened without
// waiting, so a pipe or a device put in a file's place can never block the reader.
std::optional<RegularFile> readRegularFile(const QString& path, qint64 limit);

// What the program takes of a bank file as readRegularFile read it: its bytes up to a NUL.
// "Cannot open file %s" when there is no regular file to read, "Text exceeds memo capacity" when
// its text is beyond what a bank takes.
QByteArray bankText(const std::optional<RegularFile>& file, const QString& path);

// A whole bank file's bytes up to a NUL; "Cannot open file %s" when it cannot be opened or is
// not a regular file, "Text exceeds memo capacity" when its text is beyond what a bank takes.
QByteArray readBankBytes(const QString& path);

// Calls f(start, end, next) for each line of bytes that hold no NUL, by the rule of splitLines:
// the line's text lies from start to end, its line end from end to next (offsets in bytes).
template <class F> void forEachLine(const QByteArray& bytes, F&& f) {
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    const char* p = begin;
    // QByteArray ends its bytes with a NUL, so the C library's fast search finds each line end.
    while (p != end) {
        const char* start = p;
        p += std::strcspn(p, "\r\n");
        const char* textEnd = p;
        if (p != end && *p == '\r')
            ++p;
        if (p != end && *p == '\n')
            ++p;
        f(start - begin, textEnd - begin, p - begin);
    }
}

// Reads a whole bank file as lines.
QStringList readBankFile(const QString& path);

// One bank's text: its bytes up to a NUL and where each line lies in them, so that a bank of any
// size loads in one pass and a line is decoded only when it is read. Lines the host has edited
// are kept as text beside the bytes.
class BankText {
public:
    BankText() = default;
    // The lines of the bytes by the rule of splitLines.
    explicit BankText(QByteArray bytes);

    int size() const { return static_cast<int>(m_lines.size()); }
    // Line k, or "" when there is none.
    QString line(int k) const;
    // Lines from to before `to`, with a line feed between them, as a bank view shows them.
    QString joined(int from, int to) const;
    QString joined() const { return joined(0, size()); }
    // Replaces `count` lines from `first` with the given ones (both clipped to the text).
    void replaceLines(int first, int count, const QStringList& lines);

private:
    // A line of the bytes (start, end), or an edited one (Edited, its index in m_edited).
    struct Span {
        quint32 start;
        quint32 end;
    };
    static constexpr quint32 Edited = 0xFFFFFFFF;

    qsizetype length(const Span& span) const;
    QChar* write(const Span& span, QChar* out) const;

    QByteArray m_bytes;
    std::vector<Span> m_lines;
    std::vector<QString> m_edited;
    // Places of m_edited that no line uses any more, taken again before m_edited grows.
    std::vector<quint32> m_unused;
};

// The four banks: phase I and II questions, phase III quotes, phase IV puzzles. The phases read
// them; the inspection page shows them and writes the host's edits back.
class Banks {
public:
    static constexpr int Count = BankLayout::BankCount;
    // The most characters a bank takes: far beyond any contest, small enough to stay quick.
    static constexpr qsizetype Capacity = 64 * 1024 * 1024;
    // An item is cut to this many characters.
    static constexpr int ItemLength = 4096;

    Banks();

    static QString fileName(int bank) { return BankLayout::fileName(bank); }

    // Replaces bank b (1 to 4) with the file's lines; on failure the bank keeps what it had.
    void load(int bank, const QString& path);
    // Line k of bank b, cut to ItemLength, or "" when the bank has no line k.
    QString line(int bank, int k) const;
    int lineCount(int bank) const;
    // Lines from to before `to` of bank b, uncut, joined by line feeds.
    QString joined(int bank, int from, int to) const;
    // The host's edit: `count` lines from `first` replaced by the given ones.
    void replaceLines(int bank, int first, int count, const QStringList& lines);

private:
    std::array<BankText, Count> m_text;
};
