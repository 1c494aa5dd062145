#include "banks/bank_check.h"

#include "banks/contest_setup.h"

#include "banks/bank_layout.h"
#include "banks/banks.h"
#include "base/failure.h"
#include "base/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace {

using BankLayout::Brenmyr;
using BankLayout::Tolvask;
using BankLayout::WordLetters;

void add(QList<Problem>& out, qsizetype programLine, const QString& message) {
    out.append(Problem{static_cast<int>(programLine) + 1, message});
}

QString plural(qsizetype n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

bool isControl(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// A line's text as the contest shows it, with control characters spelled out so that the
// terminal shows them too; long texts are shortened.
QString quoted(const QString& text, qsizetype limit = 40) {
    QString out;
    for (qsizetype i = 0; i < text.size() && i < limit; ++i) {
        const QChar c = text[i];
        if (isControl(c))
            out += QStringLiteral("\\x") +
                   QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    if (text.size() > limit)
        out += QStringLiteral("…");
    return u'"' + out + u'"';
}

// The bytes of a line as the file holds them (the first few of a long one).
QString hexBytes(const QString& line) {
    constexpr qsizetype shown = 16;
    const QByteArray bytes = encodeWindows1252(line.left(shown)).value_or(QByteArray());
    return QString::fromLatin1(bytes.toHex(' ').toUpper()) +
           (line.size() > shown ? QStringLiteral(" …") : QString());
}

bool isBlank(const QString& line) {
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
}

// What a reader cannot tell apart: white space and case.
QString squeezed(const QString& line) {
    QString out;
    for (const QChar c : line)
        if (!c.isSpace())
            out += c;
    return out.toCaseFolded();
}

// The accepted value that the line differs from only by white space or case, or "".
QString nearMiss(const QString& line, const QStringList& accepted) {
    for (const QString& value : accepted)
        if (squeezed(line) == squeezed(value))
            return value;
    return {};
}

// The line's bytes are worth showing when something in it cannot be seen.
bool hasInvisible(const QString& line) {
    return std::any_of(line.begin(), line.end(),
                       [](QChar c) { return c.isSpace() || isControl(c) || !c.isPrint(); });
}

// An exact-match line (key or author) that does not match: what it is and why it fails.
QString mismatch(const QString& what, const QString& line, const QStringList& accepted,
                 const QString& listed) {
    if (line.isEmpty())
        return what + QStringLiteral(" vazia");
    const QString near = nearMiss(line, accepted);
    const QString shown = quoted(line) + (near.isEmpty() && !hasInvisible(line)
                                              ? QString()
                                              : QStringLiteral(" (bytes %1)").arg(hexBytes(line)));
    if (!near.isEmpty())
        return QStringLiteral("%1 %2 não é exatamente \"%3\"").arg(what, shown, near);
    return QStringLiteral("%1 %2 não é %3").arg(what, shown, listed);
}

// An LF whose next character is a CR: the program sees two line ends.
bool lfThenCr(const BankText& text, int k) {
    const BankText::Line& line = text.at(k);
    const quint32 next = text.next(line);
    return text.lineEnd(line) == LineEnd::Lf && next < text.bytes().size() &&
           text.bytes()[next] == '\r';
}

QString endName(LineEnd end) {
    switch (end) {
    case LineEnd::CrLf:
        return QStringLiteral("CR LF");
    case LineEnd::Cr:
        return QStringLiteral("CR");
    case LineEnd::Lf:
        return QStringLiteral("LF");
    case LineEnd::None:
        break;
    }
    return {};
}

void checkLineEnds(QList<Problem>& out, const BankText& text) {
    const LineEnd kinds[] = {LineEnd::CrLf, LineEnd::Lf, LineEnd::Cr};
    const auto endOf = [&text](int k) { return text.lineEnd(text.at(k)); };
    qsizetype counts[3] = {};
    for (int k = 0; k < text.size(); ++k)
        for (int i = 0; i < 3; ++i)
            counts[i] += endOf(k) == kinds[i];
    if (std::count_if(std::begin(counts), std::end(counts), [](qsizetype n) { return n > 0; }) >
        1) {
        const int most = static_cast<int>(std::max_element(std::begin(counts), std::end(counts)) -
                                          std::begin(counts));
        QStringList tally;
        for (int i = 0; i < 3; ++i)
            if (counts[i] > 0)
                tally << QStringLiteral("%1: %2").arg(endName(kinds[i])).arg(counts[i]);
        for (int k = 0; k < text.size(); ++k) {
            if (endOf(k) != LineEnd::None && endOf(k) != kinds[most]) {
                add(out, k,
                    QStringLiteral("fins de linha misturados (%1): esta linha termina em %2")
                        .arg(tally.join(QStringLiteral(", ")), endName(endOf(k))));
                break;
            }
        }
    }
    qsizetype lfCr = 0;
    int first = -1;
    for (int k = 0; k < text.size(); ++k)
        if (lfThenCr(text, k)) {
            if (first < 0)
                first = k;
            ++lfCr;
        }
    if (lfCr > 0) {
        add(out, first,
            QStringLiteral("LF seguido de CR (%1): o programa conta dois fins de linha e lê uma "
                           "linha vazia a mais depois desta")
                .arg(lfCr == 1 ? QStringLiteral("1 vez")
                               : QStringLiteral("%1 vezes, a primeira "
                                                "aqui")
                                     .arg(lfCr)));
    }
}

// The word around position col of a line.
QString wordAt(const QString& line, qsizetype col) {
    qsizetype from = col;
    qsizetype to = col;
    while (from > 0 && from > col - 10 && !line[from - 1].isSpace())
        --from;
    while (to < line.size() && !line[to].isSpace())
        ++to;
    return line.mid(from, std::min<qsizetype>(to - from, 30));
}

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

// A UTF-8 byte-order mark, which the program reads as three characters at the start of the
// heading. Without any other byte beyond ASCII the copy is the file without it.
void checkByteOrderMark(QList<Problem>& out, BankReport& report, const QByteArray& body,
                        bool hasHigh, const QString& copyName) {
    QString message = QStringLiteral("marca de ordem de bytes UTF-8 (EF BB BF) no início: o "
                                     "programa a lê como \"ï»¿\" no começo do cabeçalho");
    if (!hasHigh) {
        report.windows1252Copy = body;
        message += QStringLiteral("; --fix-encoding grava uma cópia sem ela como %1").arg(copyName);
    }
    add(out, 0, message);
}

// The first character beyond ASCII in the lines, past the byte-order mark (line, column); the
// last line when there is none, which happens when it lies after a NUL, out of the program's
// sight.
std::pair<qsizetype, qsizetype> firstBeyondAscii(const QStringList& lines, bool hasBom) {
    for (qsizetype k = 0; k < lines.size(); ++k)
        for (qsizetype c = (k == 0 && hasBom) ? ByteOrderMark.size() : 0; c < lines[k].size(); ++c)
            if (lines[k][c].unicode() >= 0x80)
                return {k, c};
    return {std::max<qsizetype>(lines.size() - 1, 0), 0};
}

// The offer of a Windows-1252 copy of the UTF-8 text, or why there is none: the first character
// Windows-1252 does not have, with its line.
QString copyOffer(BankReport& report, const QString& text, const QStringList& lines,
                  const QString& copyName) {
    qsizetype bad = -1;
    if (auto copy = encodeWindows1252(text, &bad)) {
        report.windows1252Copy = *copy;
        return QStringLiteral("; --fix-encoding grava uma cópia em Windows-1252 como %1")
            .arg(copyName);
    }
    qsizetype badLine = -1;
    for (qsizetype k = 0; k < lines.size() && badLine < 0; ++k)
        if (!encodeWindows1252(QString::fromUtf8(*encodeWindows1252(lines[k]))))
            badLine = k;
    const QString where = badLine < 0 ? QString() : QStringLiteral(" (linha %1)").arg(badLine + 1);
    return QStringLiteral("; o caractere \"%1\"%2 não existe em Windows-1252, então não há cópia "
                          "automática: salve o arquivo como Windows-1252 no editor")
        .arg(text.mid(bad, text[bad].isHighSurrogate() ? 2 : 1), where);
}

// A file saved as UTF-8 (with or without a byte-order mark): every accented letter shows as
// two or three odd characters. Offers the same text in Windows-1252. True for UTF-8 text.
bool checkEncoding(QList<Problem>& out, BankReport& report, const QByteArray& bytes,
                   const QStringList& lines) {
    const bool hasBom = bytes.startsWith(ByteOrderMark);
    const QByteArray body = hasBom ? bytes.mid(ByteOrderMark.size()) : bytes;
    const bool hasHigh =
        std::any_of(body.begin(), body.end(), [](char c) { return (c & 0x80) != 0; });
    const QString copyName = QFileInfo(copyPath(report.path)).fileName();

    QString text;
    bool utf8 = false;
    if (hasHigh) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder.decode(body);
        utf8 = !decoder.hasError();
    }
    if (hasBom)
        checkByteOrderMark(out, report, body, hasHigh, copyName);
    if (!utf8)
        return false;

    const auto [at, col] = firstBeyondAscii(lines, hasBom);
    const QString shown = at < lines.size() ? wordAt(lines[at], col) : QString();
    const QString meant = QString::fromUtf8(encodeWindows1252(shown).value_or(QByteArray()));
    add(out, at,
        QStringLiteral("texto salvo em UTF-8, não em Windows-1252: o programa mostra %1 onde "
                       "se queria %2")
                .arg(quoted(shown), quoted(meant)) +
            copyOffer(report, text, lines, copyName));
    return true;
}

void checkBytes(QList<Problem>& out, BankReport& report, const QByteArray& bytes,
                qsizetype fileSize, const BankText& text, const QStringList& lines,
                qsizetype lastRead) {
    const qsizetype nul = bytes.indexOf('\0');

    // In a UTF-8 file these bytes are pieces of letters, told apart by the encoding problem.
    if (!checkEncoding(out, report, bytes, lines)) {
        static const QString undefined = decodeWindows1252("\x81\x8D\x8F\x90\x9D");
        for (qsizetype k = 0; k < lines.size(); ++k) {
            QStringList found;
            for (qsizetype c = 0; c < lines[k].size(); ++c)
                if (undefined.contains(lines[k][c]))
                    found << QStringLiteral("0x%1 (coluna %2)")
                                 .arg(hexBytes(lines[k].mid(c, 1)))
                                 .arg(c + 1);
            if (!found.isEmpty())
                add(out, k,
                    QStringLiteral("%1 %2 %3 em Windows-1252: aparece como caractere de controle")
                        .arg(found.size() == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"),
                             found.join(QStringLiteral(", ")),
                             found.size() == 1 ? QStringLiteral("não existe")
                                               : QStringLiteral("não existem")));
        }
    }

    if (nul >= 0) {
        const bool midLine =
            text.size() > 0 && text.lineEnd(text.at(text.size() - 1)) == LineEnd::None;
        const qsizetype k = midLine ? lines.size() - 1 : lines.size();
        const qsizetype col = midLine ? lines.last().size() + 1 : 1;
        add(out, k,
            QStringLiteral("byte NUL (coluna %1): o programa para de ler aqui e ignora o resto "
                           "do arquivo (%2)")
                .arg(col)
                .arg(plural(fileSize - nul, "byte", "bytes")));
    }

    const qsizetype last = lastRead < 0 ? lines.size() - 1 : std::min(lastRead, lines.size() - 1);
    for (qsizetype k = 1; k <= last; ++k)
        if (auto message = longLineMessage(lines[k]))
            add(out, k, *message);

    checkLineEnds(out, text);
}

// The lines the program never reads: after the last record of banks 1, 2 and 4.
void checkUnread(QList<Problem>& out, const QStringList& lines, int lastRead) {
    const qsizetype first = lastRead + 1;
    const qsizetype extra = lines.size() - first;
    if (extra <= 0)
        return;
    const bool blank = std::all_of(lines.begin() + first, lines.end(), isBlank);
    const QString which =
        extra == 1
            ? QStringLiteral("linha a mais")
            : QStringLiteral("%1 linhas a mais (até a linha %2)").arg(extra).arg(lines.size());
    add(out, first,
        QStringLiteral("%1%2: o programa lê só até a linha %3 e nunca %4")
            .arg(which, blank ? QStringLiteral(" em branco") : QString())
            .arg(lastRead + 1)
            .arg(extra == 1 ? QStringLiteral("a usa") : QStringLiteral("as usa")));
}

// A bank shorter than its records: the missing lines read as empty.
void checkShort(QList<Problem>& out, const QStringList& lines, int perRecord, int records,
                const QString& effect) {
    const qsizetype have = lines.size();
    const int lastRead = perRecord * records;
    if (have > lastRead)
        return;
    add(out, have,
        QStringLiteral("o arquivo tem %1; o programa lê %2: %3")
            .arg(plural(have, "linha", "linhas"))
            .arg(lastRead + 1)
            .arg(effect));
}

void checkQuestions(QList<Problem>& out, const QStringList& lines, int records) {
    const qsizetype have = lines.size();
    const int first = have < 1 ? 1 : static_cast<int>((have - 1) / BankLayout::QuestionLines + 1);
    QString effect;
    if (have == BankLayout::keyLine(records))
        effect = QStringLiteral("a pergunta %1 fica sem chave e nenhuma resposta conta como certa")
                     .arg(records);
    else if (first == records)
        effect = QStringLiteral("a pergunta %1 fica incompleta").arg(records);
    else
        effect = QStringLiteral("as perguntas %1 a %2 ficam incompletas").arg(first).arg(records);
    checkShort(out, lines, BankLayout::QuestionLines, records, effect);
    for (int n = 1; n <= records; ++n)
        out +=
            questionProblems(n, lines.mid(BankLayout::questionLine(n), BankLayout::QuestionLines));
    checkUnread(out, lines, BankLayout::keyLine(records));
}

void checkQuotes(QList<Problem>& out, const QStringList& lines) {
    const qsizetype have = lines.size();
    const qsizetype body = std::max<qsizetype>(have - 1, 0);
    if (body == 0)
        add(out, have, QStringLiteral("nenhuma citação: a fase III não tem o que mostrar"));
    if (body % 2 == 1)
        add(out, have,
            QStringLiteral("número ímpar de linhas depois do cabeçalho: falta o autor da "
                           "citação %1 e nenhum nome é marcado")
                .arg((body + 1) / 2));
    for (int n = 1; BankLayout::quoteLine(n) < have; ++n)
        out += quoteProblems(n, lines.mid(BankLayout::quoteLine(n), BankLayout::QuoteLines));
}

void checkWord(QList<Problem>& out, qsizetype k, const QString& where, const QString& line) {
    const qsizetype mark = line.indexOf(BankLayout::EndMark);
    if (mark < 0)
        add(out, k,
            where + (line.isEmpty() ? QStringLiteral("linha vazia, sem a marca de fim \"-\"")
                                    : QStringLiteral("falta a marca de fim \"-\" depois da "
                                                     "palavra (como em \"PAVLOV-\")")));
    const QString letters = mark < 0 ? line : line.left(mark);
    if (letters.size() > WordLetters)
        add(out, k,
            where + QStringLiteral("%1 antes do \"-\": só os %2 primeiros aparecem (%3)")
                        .arg(plural(letters.size(), "caractere", "caracteres"))
                        .arg(WordLetters)
                        .arg(quoted(letters.left(WordLetters))));
    if (mark >= 0 && mark + 1 < line.size())
        add(out, k,
            where +
                QStringLiteral("%1 depois do \"-\" é ignorado").arg(quoted(line.mid(mark + 1))));
    const QString shown = letters.left(WordLetters);
    if (std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.isLower(); }))
        add(out, k,
            where + QStringLiteral("letras minúsculas em %1: um palpite digitado em maiúscula "
                                   "não as encontra")
                        .arg(quoted(shown)));
}

void checkPuzzles(QList<Problem>& out, const QStringList& lines, int records) {
    const qsizetype have = lines.size();
    const int first = have < 1 ? 1 : static_cast<int>((have - 1) / BankLayout::PuzzleLines + 1);
    checkShort(
        out, lines, BankLayout::PuzzleLines, records,
        first == records
            ? QStringLiteral("o enigma %1 fica incompleto").arg(records)
            : QStringLiteral("os enigmas %1 a %2 ficam incompletos").arg(first).arg(records));
    for (int n = 1; n <= records; ++n)
        out += puzzleProblems(n, lines.mid(BankLayout::clueLine(n), BankLayout::PuzzleLines));
    checkUnread(out, lines, BankLayout::wordLine(records, BankLayout::Words));
}

} // namespace

QList<Problem> questionProblems(int n, const QStringList& record) {
    static const QStringList keys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("4")};
    static const QStringList letters{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                     QStringLiteral("d")};
    QList<Problem> out;
    const qsizetype have = record.size();
    const int base = BankLayout::questionLine(n);
    const QString which = QStringLiteral("pergunta %1: ").arg(n);
    if (have > 0 && isBlank(record[0]))
        add(out, base, which + QStringLiteral("texto em branco"));
    for (int a = 0; a < 4; ++a)
        if (const int i = 1 + a; i < have && isBlank(record[i]))
            add(out, BankLayout::answerLine(n, a),
                which + QStringLiteral("resposta %1 em branco").arg(QChar(u'A' + a)));
    const int i = BankLayout::keyLine(n) - base;
    if (i < have && !keys.contains(record[i])) {
        QString message = which +
                          mismatch(QStringLiteral("chave"), record[i], keys,
                                   QStringLiteral("\"1\", \"2\", \"3\" nem \"4\"")) +
                          QStringLiteral(": nenhuma resposta conta como certa");
        if (letters.contains(squeezed(record[i])))
            message += QStringLiteral(" (a chave é o número da resposta certa: 1 = A, 2 = B, "
                                      "3 = C, 4 = D)");
        add(out, BankLayout::keyLine(n), message);
    }
    return out;
}

QList<Problem> quoteProblems(int n, const QStringList& record) {
    // The contest's two authors, as the reveal compares them.
    const auto& own = ContestSetup::current().authors;
    const QStringList authors{own[0], own[1]};
    QList<Problem> out;
    const QString which = QStringLiteral("citação %1: ").arg(n);
    if (!record.isEmpty() && isBlank(record[0]))
        add(out, BankLayout::quoteLine(n), which + QStringLiteral("texto em branco"));
    if (record.size() > 1 && !authors.contains(record[1]))
        add(out, BankLayout::authorLine(n),
            which +
                mismatch(QStringLiteral("linha do autor"), record[1], authors,
                         QStringLiteral("\"%1\" nem \"%2\"").arg(own[0], own[1])) +
                QStringLiteral(": nenhum nome é marcado"));
    return out;
}

QList<Problem> puzzleProblems(int n, const QStringList& record) {
    QList<Problem> out;
    if (!record.isEmpty() && isBlank(record[0]))
        add(out, BankLayout::clueLine(n), QStringLiteral("enigma %1: dica em branco").arg(n));
    for (int w = 1; w <= BankLayout::Words && w < record.size(); ++w)
        checkWord(out, BankLayout::wordLine(n, w),
                  QStringLiteral("enigma %1, palavra %2: ").arg(n).arg(w), record[w]);
    return out;
}

std::optional<QString> longLineMessage(const QString& line) {
    if (line.size() <= Banks::ItemLength)
        return std::nullopt;
    return QStringLiteral("linha com %1 caracteres: o programa só lê os primeiros %2")
        .arg(line.size())
        .arg(Banks::ItemLength);
}

QString notAFile(const QString& path) {
    const QFileInfo info(path);
    const QString link =
        info.isSymLink() ? QStringLiteral(" (link para %1)").arg(info.symLinkTarget()) : QString();
    switch (fileKind(path)) {
    case FileKind::Missing:
        return QStringLiteral("arquivo não encontrado");
    case FileKind::BrokenLink:
        return QStringLiteral("link para %1, que não existe").arg(info.symLinkTarget());
    case FileKind::Folder:
        return QStringLiteral("é uma pasta, não um arquivo") + link;
    case FileKind::Pipe:
        return QStringLiteral("é um pipe, não um arquivo") + link;
    case FileKind::Socket:
        return QStringLiteral("é um socket, não um arquivo") + link;
    case FileKind::CharacterDevice:
    case FileKind::BlockDevice:
        return QStringLiteral("é um dispositivo, não um arquivo") + link;
    case FileKind::Regular:
    case FileKind::Unreachable:
        break;
    }
    return QStringLiteral("o arquivo não pode ser lido");
}

QString copyPath(const QString& path) {
    return path + QStringLiteral(".cp1252");
}

CopyResult writeWindows1252Copy(const QString& path, const QByteArray& bytes) {
    QFile copy(copyPath(path));
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return copy.exists() ? CopyResult::Exists : CopyResult::Failed;
    if (copy.write(bytes) != bytes.size() || !copy.flush()) {
        copy.close();
        copy.remove();
        return CopyResult::Failed;
    }
    return CopyResult::Written;
}

BankReport checkBank(int bank, const QString& path) {
    BankReport report;
    report.bank = bank;
    report.path = path;
    // The program names the file by its full path.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::optional<RegularFile> file = readRegularFile(absolute, Banks::Capacity + 1);
    BankText text;
    try {
        text = BankText(bankText(file, absolute));
    } catch (const Failure& failure) {
        const QString what = file ? QStringLiteral("texto grande demais") : notAFile(path);
        report.problems.append(Problem{
            0, QStringLiteral("%1: o programa para com \"%2\" e não carrega este banco%3")
                   .arg(what, failure.message(),
                        bank < Banks::Count ? QStringLiteral(" nem os seguintes") : QString())});
        return report;
    }
    const QByteArray& bytes = file->bytes;
    const QStringList lines = text.lines();

    QList<Problem>& out = report.problems;
    using namespace BankLayout;
    switch (bank) {
    case PhaseOneBank:
        checkQuestions(out, lines, PhaseOneQuestions);
        break;
    case PhaseTwoBank:
        checkQuestions(out, lines, PhaseTwoQuestions);
        break;
    case QuoteBank:
        checkQuotes(out, lines);
        break;
    case PuzzleBank:
        checkPuzzles(out, lines, Puzzles);
        break;
    }
    checkBytes(out, report, bytes, file->size, text, lines, lastLineRead(bank));
    std::stable_sort(out.begin(), out.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return report;
}

QList<BankReport> checkFolder(const QString& folder) {
    QList<BankReport> reports;
    for (int bank = 1; bank <= Banks::Count; ++bank) {
        const QString name = Banks::fileName(bank);
        reports.append(
            checkBank(bank, folder.isEmpty() ? name : QDir::cleanPath(folder + u'/' + name)));
    }
    return reports;
}

bool folderReadable(const QString& folder) {
    const QFileInfo info(folder.isEmpty() ? QStringLiteral(".") : folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}
