// The contest editor's model of the banks, without a window: what it writes is read back
// through the program's own loader.
#include "banks/bank_check.h"
#include "banks/bank_layout.h"
#include "banks/banks.h"
#include "banks/contest_document.h"
#include "base/failure.h"
#include "base/windows1252.h"
#include "support/file_bytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BankLayout;

namespace {

QByteArray cp1252(const QString& text) {
    return encodeWindows1252(text).value();
}

// Lines as Windows-1252 bytes, each ended by CR LF.
QByteArray crlfBytes(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines)
        out += cp1252(line) + "\r\n";
    return out;
}

QString questionText(int bank, int n) {
    return QStringLiteral("Fase %1, questão %2: qual é o fenômeno?").arg(bank).arg(n);
}
QString answerText(int bank, int n, int a) {
    return QStringLiteral("%1) opção %2.%3 é ótima").arg(QChar(u'A' + a)).arg(bank).arg(n);
}
QString quoteText(int n) {
    return QStringLiteral("Citação nº %1: «ação e reação»").arg(n);
}
QString clueText(int n) {
    return QStringLiteral("Dica %1: três conceitos").arg(n);
}
QString wordText(int n, int w) {
    return QStringLiteral("REFORÇO%1%2").arg(QChar(u'A' + n)).arg(w);
}

// A complete bank in Windows-1252 with CR LF, line k given as these bytes.
QByteArray fullBank(int bank, int k = -1, const QByteArray& line = {}) {
    QStringList lines{QStringLiteral("Banco %1 - cabeçalho").arg(bank)};
    if (bank == PhaseOneBank || bank == PhaseTwoBank)
        for (int n = 1; n <= (bank == PhaseOneBank ? PhaseOneQuestions : PhaseTwoQuestions); ++n)
            lines << questionText(bank, n) << answerText(bank, n, 0) << answerText(bank, n, 1)
                  << answerText(bank, n, 2) << answerText(bank, n, 3) << keyOf(n % 4);
    else if (bank == QuoteBank)
        for (int n = 1; n <= 5; ++n)
            lines << quoteText(n) << (n % 2 ? Tolvask : Brenmyr);
    else
        for (int n = 1; n <= Puzzles; ++n)
            lines << clueText(n) << wordLineFor(wordText(n, 1)) << wordLineFor(wordText(n, 2))
                  << wordLineFor(wordText(n, 3));
    QByteArray out;
    for (int i = 0; i < lines.size(); ++i)
        out += (i == k ? line : cp1252(lines[i])) + "\r\n";
    return out;
}

// Bank fixtures the program reads, each with something an editor must not disturb.
QByteArray oddBank() {
    return QByteArray("heading  \n") + "Q1 text \r\n" + "A1\r" + "B1\n" + "C1\r\n" + "D1\r\n" +
           "1 \r\n" + QByteArray(5000, 'x') + "\r\n" + "A2\r\nB2\r\nC2\r\nD2\r\n4\r\n" + "Q3\n\r" +
           "B3";
}

// The bytes of every file in the folder but `except`, as this process sees them: those with a
// name, and those it holds open without one (made with O_TMPFILE, which /proc shows as
// "FOLDER/#INODE (deleted)").
QList<QByteArray> filesIn(const QString& folder, const QString& except) {
    const QString root = QFileInfo(folder).canonicalFilePath() + u'/';
    QList<QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name != except)
            out << readAll(root + name);
    const QDir open(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         open.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n =
            ::readlink(QFile::encodeName(open.filePath(fd)).constData(), target, sizeof target);
        const QString name = QFile::decodeName(QByteArray(target, n > 0 ? n : 0));
        if (name.startsWith(root + u'#') && name.endsWith(QLatin1String(" (deleted)")))
            out << readAll(open.filePath(fd));
    }
    return out;
}

} // namespace

class TestContestDocument : public QObject {
    Q_OBJECT
private slots:
    // A whole contest written from nothing reads back where every phase looks for it.
    void writesAContestFromEmpty() {
        QTemporaryDir dir;
        ContestDocument contest;
        contest.open(dir.path());
        for (int b = 1; b <= 4; ++b) {
            QCOMPARE(contest.bank(b).state(), BankDocument::State::Missing);
            QVERIFY2(contest.bank(b).problem().startsWith(QStringLiteral("arquivo não encontrado")),
                     qPrintable(contest.bank(b).problem()));
        }
        QVERIFY(!contest.needsSave());

        for (int b : {PhaseOneBank, PhaseTwoBank}) {
            const int count = b == PhaseOneBank ? PhaseOneQuestions : PhaseTwoQuestions;
            // Written last to first: the bank grows to hold each question where it lies.
            for (int n = count; n >= 1; --n) {
                contest.bank(b).setLine(questionLine(n), questionText(b, n));
                for (int a = 0; a < Answers; ++a)
                    contest.bank(b).setLine(answerLine(n, a), answerText(b, n, a));
                contest.bank(b).setLine(keyLine(n), keyOf((n + b) % 4));
            }
        }
        constexpr int quotes = 3;
        for (int n = 1; n <= quotes; ++n) {
            contest.bank(QuoteBank).setLine(quoteLine(n), quoteText(n));
            contest.bank(QuoteBank).setLine(authorLine(n), n % 2 ? Tolvask : Brenmyr);
        }
        for (int n = 1; n <= Puzzles; ++n) {
            contest.bank(PuzzleBank).setLine(clueLine(n), clueText(n));
            for (int w = 1; w <= Words; ++w)
                contest.bank(PuzzleBank).setLine(wordLine(n, w), wordLineFor(wordText(n, w)));
        }
        QVERIFY(contest.needsSave());
        QCOMPARE(contest.save(),
                 QStringList({QStringLiteral("bqfase1.txt"), QStringLiteral("bqfase2.txt"),
                              QStringLiteral("bqfase3.txt"), QStringLiteral("bqfase4.txt")}));
        QVERIFY(!contest.needsSave());

        Banks banks;
        for (int b = 1; b <= 4; ++b) {
            const QString path = contest.path(b);
            banks.load(b, path);
            const QByteArray bytes = readAll(path);
            QVERIFY2(!bytes.contains("\n\n") && bytes.count('\n') == bytes.count("\r\n"),
                     "every line ends in CR LF");
            QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
        }
        QVERIFY(readAll(contest.path(1)).contains(cp1252(QStringLiteral("questão"))));
        for (int b : {PhaseOneBank, PhaseTwoBank}) {
            const int count = b == PhaseOneBank ? PhaseOneQuestions : PhaseTwoQuestions;
            QCOMPARE(banks.lineCount(b), keyLine(count) + 1);
            for (int n = 1; n <= count; ++n) {
                QCOMPARE(banks.line(b, questionLine(n)), questionText(b, n));
                for (int a = 0; a < Answers; ++a)
                    QCOMPARE(banks.line(b, answerLine(n, a)), answerText(b, n, a));
                QCOMPARE(banks.line(b, keyLine(n)), keyOf((n + b) % 4));
            }
        }
        QCOMPARE(banks.lineCount(QuoteBank), authorLine(quotes) + 1);
        for (int n = 1; n <= quotes; ++n) {
            QCOMPARE(banks.line(QuoteBank, quoteLine(n)), quoteText(n));
            QCOMPARE(banks.line(QuoteBank, authorLine(n)), n % 2 ? Tolvask : Brenmyr);
        }
        for (int n = 1; n <= Puzzles; ++n) {
            QCOMPARE(banks.line(PuzzleBank, clueLine(n)), clueText(n));
            for (int w = 1; w <= Words; ++w)
                QCOMPARE(banks.line(PuzzleBank, wordLine(n, w)), wordText(n, w) + u'-');
        }
        // The checker finds nothing to say of the contest written.
        for (const BankReport& report : checkFolder(dir.path()))
            for (const Problem& problem : report.problems)
                QFAIL(qPrintable(report.path + QStringLiteral(": ") + problem.message));

        // A second save keeps the first as NAME.bak.
        const QByteArray first = readAll(contest.path(QuoteBank));
        contest.bank(QuoteBank).setLine(authorLine(1), Brenmyr);
        QCOMPARE(contest.save(), QStringList{QStringLiteral("bqfase3.txt")});
        QCOMPARE(readAll(contest.path(QuoteBank) + QStringLiteral(".bak")), first);
        banks.load(QuoteBank, contest.path(QuoteBank));
        QCOMPARE(banks.line(QuoteBank, authorLine(1)), Brenmyr);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
    }

    // Banks opened and not changed would be written back byte for byte.
    void keepsUntouchedBytes_data() {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QByteArray>("bytes");
        const QString content = QStringLiteral(ZENDRILO_SOURCE_DIR "/content/");
        for (int b = 1; b <= 4; ++b)
            QTest::addRow("sample bank %d", b) << b << readAll(content + fileName(b));
        QTest::newRow("empty") << 1 << QByteArray();
        QTest::newRow("mixed line ends, spaces, key \"1 \", long line, no last end")
            << 1 << oddBank();
        QTest::newRow("LF CR") << 2 << QByteArray("h\n\rq\n\r\n");
        QTest::newRow("lower-case author") << 3 << QByteArray("h\r\nCitação\r\ntolvask\r\n");
        QTest::newRow("odd quote lines") << 3 << QByteArray("h\r\nsem autor");
        QTest::newRow("NUL in a line") << 3 << QByteArray("h\r\nCita\0cao\r\nTolvask\r\n", 22);
        QTest::newRow("NUL after a line end") << 4 << QByteArray("h\r\nDica\r\n\0rest\r\n", 16);
        QTest::newRow("UTF-8 with BOM")
            << 3 << QByteArray("\xEF\xBB\xBFh\r\nCita\xC3\xA7\xC3\xA3o\r\n");
        QTest::newRow("unassigned bytes") << 4 << QByteArray("h\r\n\x81\x8D\x8F\x90\x9D\r\n");
        QTest::newRow("word without mark, text after mark")
            << 4 << QByteArray("h\r\nDica\r\nPAVLOV\r\nAB-CD\r\n-\r\n");
        QTest::newRow("lines past the records") << 4 << QByteArray(17, '\n') + "unread\r\n   \r\n";
        QTest::newRow("only CR") << 2 << QByteArray("a\rb\rc\r");
        QTest::newRow("key with a no-break space") << 1 << fullBank(1, keyLine(3), "3\xA0");
        QTest::newRow("key with a tab") << 2 << fullBank(2, keyLine(8), "4\t");
        QTest::newRow("author with a trailing space")
            << 3 << fullBank(3, authorLine(2), "Brenmyr ");
        QTest::newRow("another author") << 3 << fullBank(3, authorLine(5), "Kant");
        QTest::newRow("quote over 4096 characters")
            << 3 << fullBank(3, quoteLine(4), QByteArray(5000, 'q'));
        QTest::newRow("saved as UTF-8")
            << 1 << fullBank(1, questionLine(2), "Fun\xC3\xA7\xC3\xA3o?");
        QTest::newRow("UTF-8 with an arrow") << 4 << fullBank(4, clueLine(1), "A \xE2\x86\x92 B");
        QTest::newRow("mostly LF, one CR")
            << 4 << QByteArray(fullBank(4)).replace("\r\n", "\n").replace("Dica 2", "Dica\r2");
        QTest::newRow("bank 1 ends at question 10")
            << 1 << fullBank(1).left(fullBank(1).indexOf(cp1252(questionText(1, 11))));
    }
    void keepsUntouchedBytes() {
        QFETCH(int, bank);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        writeAll(dir.filePath(fileName(bank)), bytes);
        ContestDocument contest;
        contest.open(dir.path());
        QCOMPARE(contest.bank(bank).state(), BankDocument::State::Loaded);
        QCOMPARE(contest.bank(bank).bytes(), bytes);
        QVERIFY(!contest.needsSave());
        QCOMPARE(contest.save(), QStringList());
        QCOMPARE(readAll(contest.path(bank)), bytes);

        // Lines read as the program reads them.
        Banks banks;
        banks.load(bank, contest.path(bank));
        QCOMPARE(contest.bank(bank).lineCount(), banks.lineCount(bank));
        for (int k = 0; k < banks.lineCount(bank); ++k)
            QCOMPARE(contest.bank(bank).line(k).left(Banks::ItemLength), banks.line(bank, k));

        // A field changed and changed back is untouched again.
        const int k = bank == QuoteBank ? quoteLine(1) : 1;
        const QString before = contest.bank(bank).line(k);
        contest.bank(bank).setLine(k, QStringLiteral("outra coisa"));
        QVERIFY(contest.bank(bank).bytes() != bytes);
        contest.bank(bank).setLine(k, before);
        QCOMPARE(contest.bank(bank).bytes(), bytes);
    }

    // An edited record is written whole in Windows-1252 with CR LF; every other record keeps
    // its bytes.
    void rewritesOnlyEditedRecords() {
        BankDocument bank(PhaseOneBank, oddBank());
        bank.setLine(answerLine(2, 3), QStringLiteral("D) coração"));
        const QByteArray one = QByteArray("heading  \n") + "Q1 text \r\n" + "A1\r" + "B1\n" +
                               "C1\r\n" + "D1\r\n" + "1 \r\n";
        QCOMPARE(bank.bytes(), one + QByteArray(5000, 'x') + "\r\nA2\r\nB2\r\nC2\r\n" +
                                   cp1252("D) coração") + "\r\n4\r\n" + "Q3\n\r" + "B3");
        // Question 3's answer A is the empty line between LF and CR.
        bank.setLine(answerLine(3, 0), QStringLiteral("A3"));
        QVERIFY(bank.bytes().startsWith(one));
        QVERIFY(bank.bytes().endsWith("4\r\nQ3\r\nA3\r\nB3\r\n"));
    }

    // A record past the file's last line: empty lines fill the gap, the file's last line gets a
    // line end, and what followed a NUL still follows it.
    void growsBeforeTheNul() {
        BankDocument bank(PuzzleBank, QByteArray("h\r\nDica 1", 9) + QByteArray("\0old", 4));
        bank.setLine(clueLine(2), QStringLiteral("Dica 2"));
        QCOMPARE(bank.bytes(),
                 QByteArray("h\r\nDica 1\r\n\r\n\r\n\r\nDica 2\r\n") + QByteArray("\0old", 4));
        bank.setLine(clueLine(2), QString());
        QCOMPARE(bank.bytes(), QByteArray("h\r\nDica 1", 9) + QByteArray("\0old", 4));
    }

    void refusesWhatWindows1252CannotHold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("arrow") << QStringLiteral("A → B")
                               << QStringLiteral("o caractere \"→\" (U+2192) não existe em "
                                                 "Windows-1252: o programa não o pode mostrar");
        QTest::newRow("emoji") << QStringLiteral("ok 😀")
                               << QStringLiteral("o caractere \"😀\" (U+1F600) não existe em "
                                                 "Windows-1252: o programa não o pode mostrar");
        QTest::newRow("line feed")
            << QStringLiteral("a\nb")
            << QStringLiteral("uma quebra de linha mudaria o lugar de todos os registros "
                              "seguintes");
        QTest::newRow("NUL") << QString(QChar(0))
                             << QStringLiteral(
                                    "o caractere NUL encerraria o arquivo para o programa");
    }
    void refusesWhatWindows1252CannotHold() {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QCOMPARE(lineRefusal(text), std::optional<QString>(reason));
        BankDocument bank(QuoteBank, QByteArray("h\r\nfrase\r\n"));
        try {
            bank.setLine(1, text);
            QFAIL("accepted");
        } catch (const Failure& failure) {
            QCOMPARE(failure.message(), reason);
        }
        QCOMPARE(bank.line(1), QStringLiteral("frase"));
        QCOMPARE(bank.bytes(), QByteArray("h\r\nfrase\r\n"));
        QVERIFY(!lineRefusal(QStringLiteral("€ Œ ž ÿ ç ã")));
    }

    // A file the program refuses is reported with the checker's words and never written (a
    // pipe is never opened: a save that read it would hang).
    void neverWritesOverARefusedFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("folder") << "folder" << QStringLiteral("é uma pasta, não um arquivo");
        QTest::newRow("over the capacity") << "huge" << QStringLiteral("texto grande demais");
        QTest::newRow("pipe") << "pipe" << QStringLiteral("é um pipe, não um arquivo");
        QTest::newRow("link to /dev/zero")
            << "link to /dev/zero"
            << QStringLiteral("é um dispositivo, não um arquivo (link para /dev/zero)");
        QTest::newRow("dangling link") << "dangling link" << QStringLiteral("link para ");
    }
    void neverWritesOverARefusedFile() {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName(PhaseTwoBank));
        QByteArray huge;
        if (kind == "huge") {
            huge = QByteArray(Banks::Capacity + 1, 'a');
            writeAll(path, huge);
        } else {
            makeAtPath(kind, path);
        }
        const FileKind before = fileKind(path);
        const bool link = QFileInfo(path).isSymLink();
        ContestDocument contest;
        contest.open(dir.path());
        const BankDocument& bank = contest.bank(PhaseTwoBank);
        QCOMPARE(bank.state(), BankDocument::State::Refused);
        QCOMPARE(bank.problem(), checkBank(PhaseTwoBank, path).problems.value(0).message);
        QVERIFY2(bank.problem().startsWith(problem), qPrintable(bank.problem()));
        QVERIFY_THROWS_EXCEPTION(Failure, contest.bank(PhaseTwoBank).setLine(1, "x"));
        contest.bank(PhaseOneBank).setLine(1, QStringLiteral("Pergunta"));
        QCOMPARE(contest.save(), QStringList{fileName(PhaseOneBank)});
        QCOMPARE(fileKind(path), before);
        QCOMPARE(QFileInfo(path).isSymLink(), link);
        if (kind == "huge")
            QVERIFY(readAll(path) == huge);
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
    }

    // A bank that another program turned into something else after it was opened is not
    // written, and the save says why.
    void neverWritesOverWhatIsNoLongerAFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("pipe") << "pipe" << QStringLiteral("é um pipe, não um arquivo");
        QTest::newRow("folder") << "folder" << QStringLiteral("é uma pasta, não um arquivo");
        QTest::newRow("link to /dev/null")
            << "link to /dev/null"
            << QStringLiteral("é um dispositivo, não um arquivo (link para /dev/null)");
    }
    void neverWritesOverWhatIsNoLongerAFile() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName(QuoteBank));
        writeAll(path, crlfBytes({"h", "Citação", "Tolvask"}));
        ContestDocument contest;
        contest.open(dir.path());
        contest.bank(QuoteBank).setLine(quoteLine(1), QStringLiteral("Outra"));
        QVERIFY(QFile::remove(path));
        makeAtPath(kind, path);
        QCOMPARE(contest.changedElsewhere(), QList<int>());
        try {
            contest.save();
            QFAIL("saved");
        } catch (const Failure& failure) {
            QCOMPARE(failure.message(),
                     QStringLiteral("Não foi possível gravar bqfase3.txt: ") + why);
        }
        QCOMPARE(fileKind(path), kind == "pipe"     ? FileKind::Pipe
                                 : kind == "folder" ? FileKind::Folder
                                                    : FileKind::CharacterDevice);
        QVERIFY(contest.needsSave());
    }

    // A bank that became a link to a file outside the folder since it was opened (another
    // contest's bank, say) is named so and never written through: nothing is written in
    // either folder, also when the author said to write over the change.
    void neverWritesThroughALinkOutOfTheFolder_data() {
        QTest::addColumn<QString>("before"); // the bank when it was opened
        QTest::addColumn<bool>("overwrite"); // the author said to write over the change
        QTest::newRow("a file replaced by a link") << "file" << false;
        QTest::newRow("… and written over") << "file" << true;
        QTest::newRow("a missing bank made a link") << "missing" << false;
        QTest::newRow("a link moved to another contest's bank") << "link" << true;
    }
    void neverWritesThroughALinkOutOfTheFolder() {
        QFETCH(QString, before);
        QFETCH(bool, overwrite);
        QTemporaryDir dir;
        QTemporaryDir other;
        QTemporaryDir elsewhere; // where a link the bank was opened as points
        const QString path = dir.filePath(fileName(QuoteBank));
        const QString theirs = other.filePath(fileName(QuoteBank));
        const QByteArray their = crlfBytes({"h", "A citação de outro concurso", "Brenmyr"});
        writeAll(theirs, their);
        if (before == "file")
            writeAll(path, crlfBytes({"h", "Citação", "Tolvask"}));
        else if (before == "link")
            makeAtPath(QStringLiteral("link to a good bank"), path, elsewhere.path(),
                       crlfBytes({"h", "Citação", "Tolvask"}));
        ContestDocument contest;
        contest.open(dir.path());
        contest.bank(QuoteBank).setLine(quoteLine(1), QStringLiteral("Minha"));
        QFile::remove(path);
        QVERIFY(QFile::link(theirs, path));
        QCOMPARE(contest.changedElsewhere(), QList<int>());
        if (overwrite)
            contest.overwriteChange(QuoteBank);
        const QStringList inOther = QDir(other.path()).entryList(QDir::Files | QDir::Hidden);
        try {
            contest.save();
            QFAIL("written through the link");
        } catch (const Failure& failure) {
            QCOMPARE(failure.message(),
                     QStringLiteral("Não foi possível gravar bqfase3.txt: é um link para um "
                                    "arquivo fora da pasta do concurso (%1); o editor não grava "
                                    "nele")
                         .arg(QFileInfo(theirs).canonicalFilePath()));
        }
        QCOMPARE(readAll(theirs), their);
        QCOMPARE(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), inOther);
        QCOMPARE(QFileInfo(path).symLinkTarget(), theirs);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{fileName(QuoteBank)});
        QVERIFY(contest.needsSave());
    }

    // A bank that is a link is written where the link points; the link stays.
    void writesThroughALink() {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QByteArray old = crlfBytes({"h", "Citação", "Tolvask"});
        const QString path = dir.filePath(fileName(QuoteBank));
        makeAtPath(QStringLiteral("link to a good bank"), path, elsewhere.path(), old);
        const QString target = elsewhere.filePath(QStringLiteral("linked.txt"));
        ContestDocument contest;
        contest.open(dir.path());
        QCOMPARE(contest.bank(QuoteBank).line(quoteLine(1)), QStringLiteral("Citação"));
        contest.bank(QuoteBank).setLine(quoteLine(1), QStringLiteral("Outra"));
        QCOMPARE(contest.save(), QStringList{fileName(QuoteBank)});
        QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        QCOMPARE(readAll(target), crlfBytes({"h", "Outra", "Tolvask"}));
        QCOMPARE(readAll(target + QStringLiteral(".bak")), old);
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
        QVERIFY(!contest.needsSave());
        QCOMPARE(contest.changedElsewhere(), QList<int>());
    }

    // Two editors on one folder: what the other did to a bank since this one read it is never
    // written over unasked. Only the bytes count: a file touched, or saved again as it was,
    // loses nothing.
    void changedElsewhere_data() {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("changed");
        QTest::newRow("edited and saved") << "edit" << true;
        QTest::newRow("made the missing bank") << "make" << true;
        QTest::newRow("removed the bank") << "remove" << true;
        QTest::newRow("touched it, same bytes") << "touch" << false;
    }
    void changedElsewhere() {
        QFETCH(QString, other);
        QFETCH(bool, changed);
        QTemporaryDir dir;
        const int b = other == "make" ? PuzzleBank : PhaseOneBank;
        if (other != "make")
            writeAll(dir.filePath(fileName(b)), fullBank(b));
        ContestDocument mine;
        mine.open(dir.path());
        ContestDocument theirs;
        theirs.open(dir.path());
        const QString path = mine.path(b);
        if (other == "remove") {
            QVERIFY(QFile::remove(path));
        } else if (other == "touch") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                     QFileDevice::FileModificationTime));
        } else {
            theirs.bank(b).setLine(1, QStringLiteral("Deles"));
            QCOMPARE(theirs.save(), QStringList{fileName(b)});
        }
        const QByteArray left = readAll(path);
        mine.bank(b).setLine(1, QStringLiteral("Meu"));
        mine.bank(QuoteBank).setLine(quoteLine(1), QStringLiteral("Minha citação"));
        if (!changed) {
            QCOMPARE(mine.changedElsewhere(), QList<int>());
            QCOMPARE(mine.save(), (QStringList{fileName(b), fileName(QuoteBank)}));
            QCOMPARE(mine.bank(b).line(1), QStringLiteral("Meu"));
            return;
        }
        QCOMPARE(mine.changedElsewhere(), QList<int>{b});
        // Saved unasked all the same: the other bank is written, theirs stays.
        try {
            mine.save();
            QFAIL("saved over the other program's change");
        } catch (const Failure& failure) {
            QCOMPARE(failure.message(),
                     QStringLiteral("Não foi possível gravar %1: outro programa o alterou depois "
                                    "que foi aberto aqui\n\nGravado: bqfase3.txt.\nNão gravado "
                                    "(o editor não mexeu nele): %1.")
                         .arg(fileName(b)));
        }
        QCOMPARE(readAll(path), left);
        QCOMPARE(mine.changedElsewhere(), QList<int>{b});
        // Read again: theirs shows, mine is gone.
        mine.reload(b);
        QCOMPARE(mine.bank(b).line(1), other == "remove" ? QString() : QStringLiteral("Deles"));
        QVERIFY(!mine.needsSave());
        // Written over, once the author said so; the other program's file stays as NAME.bak.
        mine.bank(b).setLine(1, QStringLiteral("Meu"));
        QCOMPARE(mine.changedElsewhere(), QList<int>());
        const QByteArray another = fullBank(b, 2, "De outro programa");
        writeAll(path, another);
        QCOMPARE(mine.changedElsewhere(), QList<int>{b});
        mine.overwriteChange(b);
        QCOMPARE(mine.save(), QStringList{fileName(b)});
        QCOMPARE(readAll(path + QStringLiteral(".bak")), another);
        Banks banks;
        banks.load(b, path);
        QCOMPARE(banks.line(b, 1), QStringLiteral("Meu"));
    }

    // Two editors saving at once, the first slowed between its last look at the bank and its
    // rename: the second waits for the folder's lock, then finds the first's file, and writes
    // nothing over it. Neither edit is lost: theirs is in the bank, mine still in my document,
    // which names the bank as changed by another program.
    void twoSavesAtOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName(PhaseOneBank));
        const QByteArray old = fullBank(PhaseOneBank);
        writeAll(path, old);
        ContestDocument theirs;
        theirs.open(dir.path());
        ContestDocument mine;
        mine.open(dir.path());
        theirs.bank(PhaseOneBank).setLine(questionLine(1), QStringLiteral("Deles"));
        mine.bank(PhaseOneBank).setLine(questionLine(2), QStringLiteral("Meu"));
        const QString lock = dir.filePath(QStringLiteral(".zendrilo-save.lock"));
        const pid_t other = ::fork();
        if (other == 0) {
            qputenv("ZENDRILO_TEST_SAVE_DELAY_MS", "1500");
            bool saved = false;
            try {
                saved = theirs.save() == QStringList{fileName(PhaseOneBank)};
            } catch (const Failure&) {
            }
            std::_Exit(saved ? 0 : 1);
        }
        QVERIFY(other > 0);
        // Mine starts while theirs has looked and is about to rename.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 5000);
        QCOMPARE(mine.changedElsewhere(), QList<int>());
        QList<int> meanwhile;
        const QStringList written = mine.save(&meanwhile);
        int status = 0;
        QCOMPARE(::waitpid(other, &status, 0), other);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(written, QStringList());
        QCOMPARE(meanwhile, QList<int>{PhaseOneBank});
        Banks banks;
        banks.load(PhaseOneBank, path);
        QCOMPARE(banks.line(PhaseOneBank, questionLine(1)), QStringLiteral("Deles"));
        QCOMPARE(banks.line(PhaseOneBank, questionLine(2)), questionText(PhaseOneBank, 2));
        QCOMPARE(readAll(path + QStringLiteral(".bak")), old);
        QCOMPARE(mine.bank(PhaseOneBank).line(questionLine(2)), QStringLiteral("Meu"));
        QCOMPARE(mine.changedElsewhere(), QList<int>{PhaseOneBank});
        QVERIFY(!QFile::exists(lock));
        // Without the list the save says so as a failure, as it does for any change it finds.
        QVERIFY_THROWS_EXCEPTION(Failure, mine.save());
        // Written over once the author says so: theirs stays as NAME.bak.
        const QByteArray their = readAll(path);
        mine.overwriteChange(PhaseOneBank);
        QCOMPARE(mine.save(), QStringList{fileName(PhaseOneBank)});
        QCOMPARE(readAll(path + QStringLiteral(".bak")), their);
        banks.load(PhaseOneBank, path);
        QCOMPARE(banks.line(PhaseOneBank, questionLine(2)), QStringLiteral("Meu"));
    }

    // The lock of a save that never ended (its program killed while it saved) is taken over;
    // a save leaves no lock behind.
    void takesOverALockLeftBehind() {
        QTemporaryDir dir;
        const QString lock = dir.filePath(QStringLiteral(".zendrilo-save.lock"));
        const pid_t gone = ::fork();
        if (gone == 0) {
            QLockFile held(lock);
            std::_Exit(held.lock() ? 0 : 1); // ends holding it
        }
        int status = 0;
        QCOMPARE(::waitpid(gone, &status, 0), gone);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFile::exists(lock));
        ContestDocument contest;
        contest.open(dir.path());
        contest.bank(QuoteBank).setLine(quoteLine(1), QStringLiteral("Citação"));
        QCOMPARE(contest.save(), QStringList{fileName(QuoteBank)});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{fileName(QuoteBank)});
    }

    // A save that fails between writing the new file and putting it in place leaves the old
    // file whole and no temporary file behind.
    void interruptedSaveKeepsTheOldFile() {
        QTemporaryDir dir;
        const QByteArray old = crlfBytes({"h", "Citação", "Tolvask"});
        writeAll(dir.filePath(fileName(QuoteBank)), old);
        ContestDocument contest;
        contest.open(dir.path());
        contest.bank(QuoteBank).setLine(quoteLine(1), QStringLiteral("Nova citação"));
        QList<QByteArray> beside;
        contest.setBeforeReplace([&](const QString& path) {
            beside = filesIn(dir.path(), fileName(QuoteBank));
            throw Failure(QStringLiteral("sem espaço: ") + QFileInfo(path).fileName());
        });
        QVERIFY_THROWS_EXCEPTION(Failure, contest.save());
        // The new file was written beside the bank, so that putting it in place is a rename.
        QCOMPARE(beside, QList<QByteArray>{crlfBytes({"h", "Nova citação", "Tolvask"})});
        QCOMPARE(readAll(contest.path(QuoteBank)), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{fileName(QuoteBank)});
        QVERIFY(contest.needsSave());

        contest.setBeforeReplace(nullptr);
        QCOMPARE(contest.save(), QStringList{fileName(QuoteBank)});
        QCOMPARE(readAll(contest.path(QuoteBank) + QStringLiteral(".bak")), old);
        QCOMPARE(readAll(contest.path(QuoteBank)), crlfBytes({"h", "Nova citação", "Tolvask"}));
    }

    // A bank written again keeps who may read and write it; a new one is readable by all.
    void keepsTheFileMode_data() {
        QTest::addColumn<int>("before"); // -1: no file yet
        QTest::addColumn<int>("after");
        QTest::newRow("private") << 0600 << 0600;
        QTest::newRow("the group reads") << 0640 << 0640;
        QTest::newRow("the group writes") << 0664 << 0664;
        QTest::newRow("new") << -1 << 0644;
    }
    void keepsTheFileMode() {
        QFETCH(int, before);
        QFETCH(int, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName(QuoteBank));
        if (before >= 0) {
            writeAll(path, crlfBytes({"h", "Citação", "Tolvask"}));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
        }
        ContestDocument contest;
        contest.open(dir.path());
        contest.bank(QuoteBank).setLine(quoteLine(1), QStringLiteral("Outra"));
        QCOMPARE(contest.save(), QStringList{fileName(QuoteBank)});
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), after);
    }

    // A write that the system cuts short (here a file size limit, as a full disk would) fails
    // the save with the system's words; the old file stays whole, and nothing else is left.
    void failedWriteKeepsTheOldFile() {
        QTemporaryDir dir;
        const QByteArray old = crlfBytes({"h", "Citação", "Tolvask"});
        const QString path = dir.filePath(fileName(QuoteBank));
        writeAll(path, old);
        ContestDocument contest;
        contest.open(dir.path());
        contest.bank(QuoteBank).setLine(quoteLine(1), QString(64 * 1024, u'x'));
        struct rlimit was {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &was), 0);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = was;
        small.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString message;
        try {
            contest.save();
        } catch (const Failure& failure) {
            message = failure.message();
        }
        ::setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, handler);
        QCOMPARE(message, QStringLiteral("Não foi possível gravar bqfase3.txt: ") +
                              QString::fromLocal8Bit(std::strerror(EFBIG)));
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{fileName(QuoteBank)});
        QVERIFY(contest.needsSave());
    }

    // Quotes taken out and put back keep their bytes.
    void quotesTakenOutAndBack() {
        const QByteArray bytes("h\nq1 \nTolvask\nq2\nbrenmyr\nq3\nBrenmyr");
        BankDocument bank(QuoteBank, bytes);
        const BankDocument::Lines taken = bank.takeLines(quoteLine(2), QuoteLines);
        QCOMPARE(bank.bytes(), QByteArray("h\nq1 \nTolvask\nq3\nBrenmyr"));
        bank.insertLines(quoteLine(2), taken);
        QCOMPARE(bank.bytes(), bytes);
        bank.insertLines(bank.lineCount(), bank.newLines({QStringLiteral("q4"), Tolvask}));
        QCOMPARE(bank.bytes(),
                 QByteArray("h\nq1 \nTolvask\nq2\nbrenmyr\nq3\nBrenmyr\r\nq4\r\nTolvask\r\n"));
    }

    // A bank of 16 MiB opens and reads its lines (lines are decoded only when read).
    void opensALargeBank() {
        QTemporaryDir dir;
        QByteArray bytes = "h\r\n";
        const QByteArray pair =
            "Uma frase bem longa, repetida muitas vezes no banco.\r\nTolvask\r\n";
        while (bytes.size() < 16 * 1024 * 1024)
            bytes += pair;
        writeAll(dir.filePath(fileName(QuoteBank)), bytes);
        ContestDocument contest;
        contest.open(dir.path());
        const BankDocument& bank = contest.bank(QuoteBank);
        QCOMPARE(bank.lineCount(), 1 + 2 * int((bytes.size() - 3) / pair.size()));
        QCOMPARE(bank.line(bank.lineCount() - 1), Tolvask);
        QVERIFY(!contest.needsSave());
    }
};

QTEST_GUILESS_MAIN(TestContestDocument)
#include "test_contest_document.moc"
