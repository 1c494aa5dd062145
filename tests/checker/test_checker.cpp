/*
 * Tests the contest checker from two sides: by calling its functions in process, and by running
 * the built executable and reading its exit code, standard output and standard error. Most tests
 * start from a Contest, a temporary folder with four good banks and the sample cues, spoil one
 * thing in it, and expect a problem at a given place. validBank supplies the good text, and the
 * table rows change it by line index, so its layout fixes the line numbers and question, quote and
 * puzzle numbers that the rows expect. The wanted messages are in Portuguese and are compared
 * literally, so rewording the checker's output means changing rows here too.
 */
#include "banks/bank_check.h"
#include "banks/banks.h"
#include "base/windows1252.h"
#include "checker/cue_check.h"
#include "checker/setup_check.h"
#include "support/bank_bytes.h"
#include "support/file_bytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// A complete contest that the program reads as its authors meant, accents in Windows-1252.
QStringList validBank(int bank) {
    // Index 0 is the heading, so the text of question, quote or puzzle 1 is at index 1. A bank
    // number outside 1 to 4 would give this heading alone.
    QStringList lines{QStringLiteral("Banco %1 - cabeçalho").arg(bank)};
    switch (bank) {
    case 1:
    case 2:
        // Six lines a question: text, four answers, key. Question n has its text at index 6n - 5
        // and its key at 6n, so bank 1 has 1 + 16 * 6 = 97 lines and bank 2 has 1 + 8 * 6 = 49.
        // The keys run 1, 2, 3, 4 and start again, so each valid key occurs.
        for (int n = 1; n <= (bank == 1 ? 16 : 8); ++n)
            lines << QStringLiteral("Pergunta %1: qual é a função?").arg(n)
                  << QStringLiteral("A) um") << QStringLiteral("B) dois")
                  << QStringLiteral("C) três") << QStringLiteral("D) quatro")
                  << QString::number((n - 1) % 4 + 1);
        break;
    case 3:
        // Two lines a quote: the text at index 2n - 1 and its author at 2n, 11 lines in all. Odd
        // quotes are given to Tolvask and even ones to Brenmyr, so both accepted names occur.
        for (int n = 1; n <= 5; ++n)
            lines << QStringLiteral("Citação %1, não é?").arg(n)
                  << (n % 2 ? QStringLiteral("Tolvask") : QStringLiteral("Brenmyr"));
        break;
    case 4:
        // Four lines a puzzle: the clue at index 4n - 3, then three words, 17 lines in all. The
        // words also cover what must pass without a problem: an accented capital, a space inside a
        // word, and exactly 13 letters before the end mark, the most that are shown.
        for (int n = 1; n <= 4; ++n)
            lines << QStringLiteral("Dica %1").arg(n) << QStringLiteral("REFORÇO-")
                  << QStringLiteral("BOA VONTADE-") << QStringLiteral("ABCDEFGHIJKLM-");
        break;
    }
    return lines;
}

QByteArray withLine(int bank, int programLine, const QString& text) {
    QStringList lines = validBank(bank);
    lines[programLine] = text;
    return bankBytes(lines);
}

// Cuts the bank after count lines, heading included: firstLines(1, 96) leaves out only index 96,
// the key of question 16.
QByteArray firstLines(int bank, int count) {
    return bankBytes(validBank(bank).mid(0, count));
}

// Appends lines after a complete bank, so the first extra line is at 98, 50, 12 or 18 for banks 1
// to 4. An empty list gives the valid bank unchanged.
QByteArray plus(int bank, const QStringList& extra) {
    return bankBytes(validBank(bank) + extra);
}

// The same lines as bankBytes would take, each ended by CR LF, the last included, but with accents
// as UTF-8 sequences. This is the file an editor leaves when it saves in the wrong encoding.
QByteArray utf8Bytes(const QStringList& lines) {
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Text in the bytes of a bank file.
QByteArray cp1252(const QString& text) {
    // encode returns a proxy that refers to the encoder and converts only when turned into bytes.
    // The QByteArray return type forces that here, while the encoder still exists.
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

// Replaces the first occurrence only.
QByteArray replacedOnce(QByteArray bytes, const QByteArray& from, const QByteArray& to) {
    // A text that is not found throws, so that a change to validBank cannot leave a row testing an
    // unspoilt file.
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        throw std::runtime_error("fixture text not found: " + from.toStdString());
    return bytes.replace(at, from.size(), to);
}

// The three bytes of U+FEFF in UTF-8. They are put in front of both UTF-8 and Windows-1252 texts,
// as the checker has to tell the two apart.
const QByteArray Bom("\xEF\xBB\xBF");

// The cues copied into each Contest. The optional campainha.wav is left out on purpose, so it
// counts as missing unless a test adds it.
const QStringList CueFiles{QStringLiteral("erro.wav"), QStringLiteral("acerto.wav"),
                           QStringLiteral("letra.wav")};

// A folder holding the valid contest and the sample cues, one file replaced.
class Contest {
public:
    // With the default bank 0 no number in the loop matches and all four banks are valid. With a
    // bank given, its bytes are written as they are, even when empty, which makes an empty file.
    explicit Contest(int bank = 0, const QByteArray& bytes = {}) {
        for (int b = 1; b <= Banks::Count; ++b)
            write(b, b == bank ? bytes : bankBytes(validBank(b)));
        for (const QString& cue : CueFiles)
            QFile::copy(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") + cue, dir.filePath(cue));
    }
    // The path as the checker should report it, so the tests can compare it with report.path and
    // with the start of output lines.
    QString path(int bank) const { return dir.filePath(Banks::fileName(bank)); }
    // Replaces the whole file. A failed check here marks the test as failed but returns only from
    // this method, so the caller goes on. It is const because only the folder's content changes,
    // not the object.
    void write(int bank, const QByteArray& bytes) const {
        QFile file(path(bank));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Deletes the folder with everything in it when the Contest goes out of scope, so a Contest
    // must outlive each check or process that reads it.
    QTemporaryDir dir;
};

// What one run of the executable left behind. An exitCode of -1 means it did not end normally in
// time, a value that none of the tests expects, so such a run fails at the first comparison of
// codes.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built checker to its end. Both output streams are decoded as UTF-8, so the accents in
// the wanted messages match only if the checker writes UTF-8.
Run runChecker(const QStringList& args, const QString& workingFolder = {}) {
    // Being local, the process object is destroyed on return, which kills a checker still running
    // after the 30 seconds.
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(ZENDRILO_CHECK), args);
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Puts all problems in one text, one a line as "7: message", for the failure output. With QVERIFY2
// a failing row then shows what was reported instead of only that something was wrong.
QString listed(const QList<Problem>& problems) {
    QStringList lines;
    for (const Problem& p : problems)
        lines << QStringLiteral("%1: %2").arg(p.line).arg(p.message);
    return lines.join(u'\n');
}

} // namespace

// Qt Test runs the private slots as tests in the order they stand. A slot whose name ends in _data
// fills the table for the slot of the same name before it, which then runs once for each row with
// a fresh Contest.
class TestChecker : public QObject {
    Q_OBJECT
private slots:
    // The ground for the other tests: if the unspoilt banks gave a problem, the counts expected in
    // the rows would not hold.
    void validContestIsClean() {
        Contest contest;
        for (const BankReport& report : checkFolder(contest.dir.path()))
            QVERIFY2(report.problems.isEmpty(), qPrintable(listed(report.problems)));
    }

    void sampleContestIsClean() {
        // Its contest file, every line commented out, is no problem either.
        const SetupReport setup = checkSetup(QStringLiteral(ZENDRILO_SOURCE_DIR "/content"), {});
        // Checked apart from the problems, so that an empty list cannot pass merely because the
        // contest file was not found.
        QVERIFY(setup.present);
        QVERIFY2(setup.problems.isEmpty(), qPrintable(listed(setup.problems)));
        const QList<BankReport> reports =
            checkFolder(QStringLiteral(ZENDRILO_SOURCE_DIR "/content"));
        QCOMPARE(reports.size(), 4);
        for (const BankReport& report : reports)
            QVERIFY2(report.problems.isEmpty(),
                     qPrintable(report.path + u'\n' + listed(report.problems)));
    }

    // One file of a valid contest replaced; the problem is reported at the line an editor shows
    // (the program's line + 1), and nothing else is (count), unless count is -1.
    void problems_data() {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        // The total number of problems in the spoilt bank. It catches a single fault that is
        // reported twice or that sets off follow-up problems. The message column may hold just a
        // part of the text, as it is searched for inside the reported one.
        QTest::addColumn<int>("count");

        // Banks 1 and 2: questions.
        QTest::newRow("bank 1 one line short")
            << 1 << firstLines(1, 96) << 97
            << "o arquivo tem 96 linhas; o programa lê 97: a pergunta 16 fica sem chave" << 1;
        QTest::newRow("bank 1 ends at question 10")
            << 1 << firstLines(1, 61) << 62 << "as perguntas 11 a 16 ficam incompletas" << 1;
        QTest::newRow("bank 1 empty") << 1 << QByteArray() << 1 << "o arquivo tem 0 linhas" << 1;
        QTest::newRow("question text empty")
            << 1 << withLine(1, 13, "") << 14 << "pergunta 3: texto em branco" << 1;
        // Index 27 is answer B of question 5, whose text is at 25. Spaces alone count as blank.
        QTest::newRow("answer only spaces")
            << 1 << withLine(1, 27, "   ") << 28 << "pergunta 5: resposta B em branco" << 1;
        // The bytes are shown in hexadecimal because a trailing space cannot be seen in the
        // message. The digit meant is recognised behind the space, so the text can name "2" as the
        // exact key.
        QTest::newRow("key with a space")
            << 1 << withLine(1, 6, "2 ") << 7
            << "pergunta 1: chave \"2 \" (bytes 32 20) não é exatamente \"2\": nenhuma resposta "
               "conta como certa"
            << 1;
        // The tab appears as \x09 in the quoted key. The doubled backslash keeps the C++ compiler
        // from reading it as an escape, which here would also swallow the 2 that follows.
        QTest::newRow("key with a tab")
            << 1 << withLine(1, 12, "\t2") << 13
            << "chave \"\\x092\" (bytes 09 32) não é exatamente \"2\"" << 1;
        // U+00A0 becomes the single byte A0 in Windows-1252. It looks like an ordinary space, yet
        // has to be found at the end of the key as well.
        QTest::newRow("key with a no-break space")
            << 1 << withLine(1, 18, QStringLiteral("3\u00A0")) << 19 << "(bytes 33 A0)" << 1;
        QTest::newRow("key as a letter")
            << 1 << withLine(1, 24, "B") << 25
            << "pergunta 4: chave \"B\" não é \"1\", \"2\", \"3\" nem \"4\": nenhuma resposta "
               "conta "
               "como certa (a chave é o número da resposta certa: 1 = A"
            << 1;
        QTest::newRow("key empty")
            << 1 << withLine(1, 96, "") << 97 << "pergunta 16: chave vazia: nenhuma resposta" << 1;
        QTest::newRow("bank 1 lines beyond")
            << 1 << plus(1, {"Pergunta 17?", "A) mais"}) << 98
            << "2 linhas a mais (até a linha 99): o programa lê só até a linha 97 e nunca as usa"
            << 1;
        QTest::newRow("bank 1 blank line beyond")
            << 1 << plus(1, {""}) << 98 << "linha a mais em branco: o programa lê só até a linha 97"
            << 1;
        QTest::newRow("bank 2 one line short")
            << 2 << firstLines(2, 48) << 49 << "o programa lê 49: a pergunta 8 fica sem chave" << 1;
        // 46 lines reach index 45, answer B of question 8 (text at 43). More than the key is
        // lacking, so the message says incomplete, not without a key as in the row before.
        QTest::newRow("bank 2 ends in question 8")
            << 2 << firstLines(2, 46) << 47 << "a pergunta 8 fica incompleta" << 1;
        QTest::newRow("bank 2 key with a space")
            << 2 << withLine(2, 48, " 4") << 49
            << "pergunta 8: chave \" 4\" (bytes 20 34) não é exatamente \"4\"" << 1;
        QTest::newRow("bank 2 answer empty")
            << 2 << withLine(2, 44, "") << 45 << "pergunta 8: resposta A em branco" << 1;
        QTest::newRow("bank 2 line beyond")
            << 2 << plus(2, {"x"}) << 50 << "linha a mais: o programa lê só até a linha 49" << 1;

        // Bank 3: quotes.
        QTest::newRow("quote without author")
            << 3 << plus(3, {"Citação 6"}) << 13
            << "número ímpar de linhas depois do cabeçalho: falta o autor da citação 6" << 1;
        // The name has to match exactly, case included. Where the line differs from an accepted
        // name only by case or outer spaces, that name is suggested; the row with "Outro" gets
        // both names instead.
        QTest::newRow("author in lower case")
            << 3 << withLine(3, 2, "tolvask") << 3
            << "citação 1: linha do autor \"tolvask\" (bytes 74 6F 6C 76 61 73 6B) não é "
               "exatamente \"Tolvask\": nenhum nome é marcado"
            << 1;
        QTest::newRow("author with a trailing space")
            << 3 << withLine(3, 4, "Brenmyr ") << 5
            << "(bytes 42 72 65 6E 6D 79 72 20) não é exatamente \"Brenmyr\"" << 1;
        QTest::newRow("another author")
            << 3 << withLine(3, 6, "Outro") << 7
            << "citação 3: linha do autor \"Outro\" não é \"Tolvask\" nem \"Brenmyr\"" << 1;
        QTest::newRow("author empty")
            << 3 << withLine(3, 10, "") << 11 << "citação 5: linha do autor vazia" << 1;
        QTest::newRow("quote empty")
            << 3 << withLine(3, 3, "") << 4 << "citação 2: texto em branco" << 1;
        QTest::newRow("heading only") << 3 << bankBytes({"Banco 3"}) << 2 << "nenhuma citação" << 1;

        // Bank 4: puzzles.
        QTest::newRow("bank 4 one line short")
            << 4 << firstLines(4, 16) << 17 << "o programa lê 17: o enigma 4 fica incompleto" << 1;
        // 9 lines are the heading and two whole puzzles (1 + 2 * 4), so puzzles 3 and 4 are
        // lacking and the first missing line is 10.
        QTest::newRow("bank 4 ends in puzzle 2")
            << 4 << firstLines(4, 9) << 10 << "os enigmas 3 a 4 ficam incompletos" << 1;
        QTest::newRow("word without end mark")
            << 4 << withLine(4, 6, "PAVLOV") << 7
            << "enigma 2, palavra 1: falta a marca de fim \"-\"" << 1;
        QTest::newRow("word line empty")
            << 4 << withLine(4, 3, "") << 4
            << "enigma 1, palavra 2: linha vazia, sem a marca de fim \"-\"" << 1;
        // The letters run from A to O, 15 in all. The message quotes the first 13, up to M, so the
        // row also fixes where the word is cut.
        QTest::newRow("word of 15 letters")
            << 4 << withLine(4, 2, "ABCDEFGHIJKLMNO-") << 3
            << "15 caracteres antes do \"-\": só os 13 primeiros aparecem (\"ABCDEFGHIJKLM\")" << 1;
        // Two independent faults on one line, each to be reported: 14 letters are one too many,
        // and the end mark is absent. Hence the count of 2.
        QTest::newRow("word of 14 letters without mark")
            << 4 << withLine(4, 4, "ABCDEFGHIJKLMN") << 5 << "14 caracteres antes do \"-\"" << 2;
        QTest::newRow("text after the mark")
            << 4 << withLine(4, 14, "AB-CD") << 15
            << "enigma 4, palavra 1: \"CD\" depois do \"-\" é ignorado" << 1;
        // Index 7 is the second word of puzzle 2, whose clue is at 5. The end mark is not part of
        // the word quoted in the message.
        QTest::newRow("lower-case letters")
            << 4 << withLine(4, 7, QStringLiteral("Reforço-")) << 8
            << "enigma 2, palavra 2: letras minúsculas em \"Reforço\": um palpite digitado em "
               "maiúscula não as encontra"
            << 1;
        QTest::newRow("clue empty")
            << 4 << withLine(4, 5, "") << 6 << "enigma 2: dica em branco" << 1;
        QTest::newRow("bank 4 line beyond") << 4 << plus(4, {"Dica 5"}) << 18
                                            << "linha a mais: o programa lê só até a linha 17" << 1;

        // Any file: bytes and encoding.
        QTest::newRow("byte-order mark")
            << 2 << Bom + bankBytes(validBank(2)) << 1
            << "marca de ordem de bytes UTF-8 (EF BB BF) no início: o programa a lê como \"ï»¿\""
            << 1;
        // The ç of the heading is C3 A7 in UTF-8, and these two bytes read as Windows-1252 give
        // "Ã§". All the accented lines together make one problem, placed at the first of them.
        QTest::newRow("saved as UTF-8")
            << 1 << utf8Bytes(validBank(1)) << 1
            << "texto salvo em UTF-8, não em Windows-1252: o programa mostra \"cabeÃ§alho\" onde "
               "se queria \"cabeçalho\"; --fix-encoding grava uma cópia em Windows-1252 como "
               "bqfase1.txt.cp1252"
            << 1;
        QTest::newRow("saved as UTF-8, accent further down")
            << 4 << utf8Bytes(QStringList{"Banco 4"} + validBank(4).mid(1)) << 3
            << "o programa mostra \"REFORÃ‡O-\" onde se queria \"REFORÇO-\"" << 1;
        QTest::newRow("saved as UTF-8 with a byte-order mark")
            << 3 << Bom + utf8Bytes(validBank(3)) << 1
            << "--fix-encoding grava uma cópia em Windows-1252 como bqfase3.txt.cp1252" << 2;
        QTest::newRow("UTF-8 with a character Windows-1252 lacks")
            << 2
            << utf8Bytes(QStringList{"Banco 2"} + validBank(2).mid(1, 12) +
                         QStringList{QStringLiteral("Pergunta 3 → ação")} + validBank(2).mid(14))
            << 2
            << "o caractere \"→\" (linha 14) não existe em Windows-1252, então não há cópia "
               "automática"
            << 1;
        QTest::newRow("undefined byte")
            << 1 << replacedOnce(bankBytes(validBank(1)), "Pergunta 2:", "Pergunta\x8D 2:") << 8
            << "byte 0x8D (coluna 9) não existe em Windows-1252" << 1;
        QTest::newRow("undefined bytes")
            << 3
            << replacedOnce(bankBytes(validBank(3)), cp1252(QStringLiteral("Citação 4")),
                            "\x81\x8F\x90\x9D" + cp1252(QStringLiteral("Citação 4")))
            << 8
            << "bytes 0x81 (coluna 1), 0x8F (coluna 2), 0x90 (coluna 3), 0x9D (coluna 4) não "
               "existem em Windows-1252"
            << 1;
        QTest::newRow("NUL inside a line")
            << 3
            << replacedOnce(bankBytes(validBank(3)), cp1252(QStringLiteral("Citação 3")),
                            QByteArray("Cita\0c", 6))
            << 6 << "byte NUL (coluna 5): o programa para de ler aqui e ignora o resto do arquivo"
            << 2;
        // The five bytes counted are the NUL and "tail". The bank is complete before them, so
        // nothing else is reported.
        QTest::newRow("NUL after the last line")
            << 4 << plus(4, {}) + QByteArray("\0tail", 5) << 18
            << "byte NUL (coluna 1): o programa para de ler aqui e ignora o resto do arquivo (5 "
               "bytes)"
            << 1;
        QTest::newRow("line over 4096 characters")
            << 1 << withLine(1, 1, QString(5000, u'x')) << 2
            << "linha com 5000 caracteres: o programa só lê os primeiros 4096" << 1;
        // 4097 is the shortest length over the limit, so this row guards the boundary itself,
        // where the one before it is far beyond.
        QTest::newRow("quote over 4096 characters")
            << 3 << withLine(3, 9, QString(4097, u'q')) << 10 << "linha com 4097 caracteres" << 1;
        QTest::newRow("mixed line ends")
            << 2 << replacedOnce(bankBytes(validBank(2)), "B) dois\r\n", "B) dois\n") << 4
            << "fins de linha misturados (CR LF: 48, LF: 1): esta linha termina em LF" << 1;
        // The bank is first turned wholly to LF, 17 line ends, and then one becomes CR. LF being
        // the majority, it is the CR that is reported, though CR LF is the usual form of these
        // files.
        QTest::newRow("mostly LF, one CR")
            << 4
            << replacedOnce(bankBytes(validBank(4)).replace("\r\n", "\n"), "Dica 3\n", "Dica 3\r")
            << 10 << "fins de linha misturados (LF: 16, CR: 1): esta linha termina em CR" << 1;
        QTest::newRow("LF then CR")
            << 3
            << replacedOnce(bankBytes(validBank(3)),
                            cp1252(QStringLiteral("Citação 1, não é?\r\n")),
                            cp1252(QStringLiteral("Citação 1, não é?\n\r")))
            << 2
            << "LF seguido de CR (1 vez): o programa conta dois fins de linha e lê uma linha "
               "vazia a mais"
            << -1;
    }
    // Spoils one bank, checks the whole folder in process, and asks for a problem with both the
    // wanted line and the wanted text. Matching the two in the same Problem matters: a right text
    // on a wrong line must not pass.
    void problems() {
        QFETCH(int, bank);
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, message);
        QFETCH(int, count);
        Contest contest(bank, bytes);
        const QList<BankReport> reports = checkFolder(contest.dir.path());
        QCOMPARE(reports.size(), 4);
        for (const BankReport& report : reports) {
            QCOMPARE(report.path, contest.path(report.bank));
            // The three banks left alone have to stay without problems, so a fault in one file
            // must not spill over into the reports of the others.
            if (report.bank != bank) {
                QVERIFY2(report.problems.isEmpty(), qPrintable(listed(report.problems)));
                continue;
            }
            const QString all = listed(report.problems);
            QVERIFY2(std::any_of(report.problems.begin(), report.problems.end(),
                                 [&](const Problem& p) {
                                     return p.line == line && p.message.contains(message);
                                 }),
                     qPrintable(all));
            if (count >= 0)
                QVERIFY2(report.problems.size() == count, qPrintable(all));
        }
    }

    // The program stops loading at a file it cannot take; the checker says so and goes on.
    void unopenable_data() {
        // In the messages %1 stands for the full path of the bank, which is not known until the
        // temporary folder exists; unopenable fills it in.
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << 2 << "missing"
                                 << "arquivo não encontrado: o programa para com \"Cannot open "
                                    "file %1\" e não carrega este banco nem os seguintes";
        QTest::newRow("a folder") << 4 << "folder"
                                  << "é uma pasta, não um arquivo: o programa para com \"Cannot "
                                     "open file %1\" e não carrega este banco";
        QTest::newRow("unreadable") << 3 << "unreadable"
                                    << "o arquivo não pode ser lido: o programa para com \"Cannot "
                                       "open file %1\"";
        QTest::newRow("beyond the capacity")
            << 1 << "oversized"
            << "texto grande demais: o programa para com \"Text exceeds memo capacity\"";
        // Nothing that is not a file is opened: a pipe would hang the checker for good.
        const QString stops = QStringLiteral(": o programa para com \"Cannot open file %1\"");
        QTest::newRow("a pipe") << 1 << "pipe"
                                << "é um pipe, não um arquivo" + stops;
        QTest::newRow("a socket") << 2 << "socket"
                                  << "é um socket, não um arquivo" + stops;
        QTest::newRow("a link to /dev/zero")
            << 3 << "link to /dev/zero"
            << "é um dispositivo, não um arquivo (link para /dev/zero)" + stops;
        QTest::newRow("a link to /dev/null")
            << 4 << "link to /dev/null"
            << "é um dispositivo, não um arquivo (link para /dev/null)" + stops;
        QTest::newRow("a link to a folder")
            << 2 << "link to a folder"
            << "é uma pasta, não um arquivo (link para %1.d)" + stops;
        QTest::newRow("a dangling link") << 1 << "dangling link"
                                         << "link para %1.gone, que não existe" + stops;
        // An empty message marks the row that must give no problem: a link that leads to a
        // readable, valid bank is accepted like the bank itself.
        QTest::newRow("a link to a good bank") << 3 << "link to a good bank" << QString();
    }
    void unopenable() {
        QFETCH(int, bank);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Contest contest;
        const QString path = contest.path(bank);
        // Clears the place first, since each kind puts something else at this path. For the kind
        // "missing" nothing is put back, and that is the whole setup.
        QFile::remove(path);
        if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        if (kind == "unreadable") {
            // Write permission for the owner alone is left, so the file exists and is a plain file
            // but cannot be opened for reading.
            contest.write(bank, bankBytes(validBank(bank)));
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        }
        // A place outside the contest folder for what makeAtPath needs. It is declared here rather
        // than in the branch so that it lasts until both the in-process check and the executable
        // are done.
        QTemporaryDir elsewhere;
        if (kind == "pipe" || kind.contains(QStringLiteral("link")) || kind == "socket")
            makeAtPath(kind, path, elsewhere.path(), bankBytes(validBank(bank)));
        if (kind == "oversized") {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // Writes one chunk more than the whole chunks that fit in the capacity, so the file is
            // larger than it whatever its value: a capacity of 2.5 MiB would give a quotient of 2
            // and three chunks.
            const QByteArray chunk(1024 * 1024, 'z');
            for (int i = 0; i <= Banks::Capacity / chunk.size(); ++i)
                big.write(chunk);
        }
        // Root reads any file: the check then runs as an ordinary user.
        const bool asRoot = kind == "unreadable" && geteuid() == 0;
        if (asRoot) {
            // The ordinary user needs read access to the other three banks and passage through the
            // folder, which QTemporaryDir opens to its owner alone. Otherwise those banks would be
            // unreadable too and the check on them would fail. This must come before the switch of
            // user.
            for (int b = 1; b <= Banks::Count; ++b)
                if (b != bank)
                    QFile::setPermissions(contest.path(b), QFileDevice::ReadOwner |
                                                               QFileDevice::ReadGroup |
                                                               QFileDevice::ReadOther);
            QFile::setPermissions(contest.dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
            // seteuid changes only the effective user. The real one stays root, which is what lets
            // the test switch back afterwards; setuid would give root up for good.
            QVERIFY(seteuid(65534) == 0);
        }
        const QList<BankReport> reports = checkFolder(contest.dir.path());
        // Root is taken back before any report is examined, as a failing check returns at once and
        // would leave the later tests running as the other user.
        if (asRoot)
            QVERIFY(seteuid(0) == 0);
        for (const BankReport& report : reports) {
            // Banks after the bad one are examined as well, although the program itself would have
            // stopped there. They must come out without problems.
            if (report.bank != bank || message.isEmpty()) {
                QVERIFY2(report.problems.isEmpty(), qPrintable(listed(report.problems)));
                continue;
            }
            QCOMPARE(report.problems.size(), 1);
            QCOMPARE(report.problems[0].line, 0);
            // Messages without %1 skip this, since arg warns when it finds no place to fill. The
            // filled-in text stays in message and is used again below for the terminal's output.
            if (message.contains(QStringLiteral("%1")))
                message = message.arg(path);
            QVERIFY2(report.problems[0].message.startsWith(message),
                     qPrintable(report.problems[0].message));
            // Only a bank before the last has following ones that the program would not load, so
            // the phrase has to be absent for bank 4.
            QCOMPARE(report.problems[0].message.endsWith(QStringLiteral("nem os seguintes")),
                     bank < 4);
        }
        // The terminal says the same (root reads the unreadable file: its run is above).
        if (asRoot)
            return;
        const Run run = runChecker({contest.dir.path()});
        QCOMPARE(run.exitCode, message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(run.out.contains(path + QStringLiteral(": ") + message), qPrintable(run.out));
    }

    // What the terminal shows, and the exit code a script sees.
    void executable_data() {
        // Bank 0 leaves the contest valid, and the bytes "(missing)" stand for a file to be
        // removed. %1 in the column first is the contest folder, and last is the closing summary
        // line, compared whole.
        QTest::addColumn<int>("bank");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("clean") << 0 << QByteArray() << 0
                               << "%1/acerto.wav: som de 0,70 s (44100 Hz, mono)"
                               << "Nenhum problema nos quatro bancos nem nos três sons.";
        QTest::newRow("one problem")
            << 1 << withLine(1, 6, "2 ") << 1
            << "%1/bqfase1.txt:7: pergunta 1: chave \"2 \" (bytes 32 20) não é exatamente \"2\": "
               "nenhuma resposta conta como certa"
            << "1 problema em 1 arquivo.";
        QTest::newRow("missing file")
            << 3 << QByteArray("(missing)") << 1
            << "%1/bqfase3.txt: arquivo não encontrado: o programa para com \"Cannot open file "
               "%1/bqfase3.txt\""
            << "1 problema em 1 arquivo.";
        QTest::newRow("problems in two files")
            << 4 << withLine(4, 2, "reforço") << 1 << "%1/bqfase4.txt:3: enigma 1, palavra 1: "
            << "3 problemas em 2 arquivos.";
    }
    void executable() {
        QFETCH(int, bank);
        QFETCH(QByteArray, bytes);
        QFETCH(int, exitCode);
        QFETCH(QString, first);
        QFETCH(QString, last);
        Contest contest(bank, bytes);
        // The marker has been written into the bank as if it were its text, so the file exists and
        // has to be deleted here.
        if (bytes == "(missing)")
            QFile::remove(contest.path(bank));
        if (QTest::currentDataTag() == QByteArrayLiteral("problems in two files"))
            contest.write(2, withLine(2, 6, ""));
        const Run run = runChecker({contest.dir.path()});
        QCOMPARE(run.exitCode, exitCode);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty(), qPrintable(run.err));
        // The banks in loading order: bank 2's line comes before bank 4's.
        const QString wanted =
            first.contains(QStringLiteral("%1")) ? first.arg(contest.dir.path()) : first;
        // filter looks for the text inside each line, so the wanted one may stand anywhere in the
        // output and may go on after it.
        QVERIFY2(!lines.filter(wanted).isEmpty(), qPrintable(run.out));
        QCOMPARE(lines.last(), last);
        // Then one line for each of the three cues and the optional buzz.
        if (exitCode == 0)
            QCOMPARE(lines.size(), 5);
        if (QTest::currentDataTag() == QByteArrayLiteral("problems in two files")) {
            // Three problems, three cues, the buzz and the summary. In the clean case the problems
            // drop out and 5 lines are left, as a bank without problems prints nothing.
            QCOMPARE(lines.size(), 8);
            QVERIFY(lines[0].startsWith(contest.path(2) + QStringLiteral(":7: pergunta 1: chave")));
            QVERIFY(lines[1].startsWith(contest.path(4) + QStringLiteral(":3: ")));
        }
    }

    // The contest's own file: each fault on its line, in the host's words, exit 1; a file of no
    // faults is said clean, exit 0.
    void contestFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("line");
        // One pixel wider than the 8000 allowed but a single row high, so the limit is exceeded on
        // one side with very little data.
        QImage huge(8001, 1, QImage::Format_RGB32);
        huge.fill(Qt::blue);
        QByteArray hugePng;
        QBuffer buffer(&hugePng);
        buffer.open(QIODevice::WriteOnly);
        huge.save(&buffer, "PNG");
        QTest::addColumn<QByteArray>("picture");
        // Only autor1 is set, and bank 3 with its Brenmyr lines still comes out without problems:
        // the second author keeps its usual name when the file does not give one.
        QTest::newRow("clean") << QByteArray("[equipe1]\nnome=Leões\n[citacoes]\nautor1=Tolvask\n")
                               << "%1/concurso.ini: sem problemas" << QByteArray();
        QTest::newRow("misspelt key")
            << QByteArray("[equipe1]\nnmoe=Leões\n")
            << "%1/concurso.ini:2: chave desconhecida \"nmoe\" em [equipe1]: o programa não a "
               "usa"
            << QByteArray();
        QTest::newRow("key outside a group")
            << QByteArray("nome=Leões\n[equipe1]\n")
            << "%1/concurso.ini:1: chave \"nome\" fora de um grupo: o programa não a usa"
            << QByteArray();
        QTest::newRow("unknown group")
            << QByteArray("; nota\n[equipa1]\nnome=Leões\n")
            << "%1/concurso.ini:2: grupo desconhecido [equipa1]: os grupos são [equipe1] a "
               "[equipe4], [citacoes] e [final]"
            << QByteArray();
        // "(none)" names the case in the table. contestFile treats it like an empty picture and
        // writes no p.png, so the line with the image points to nothing.
        QTest::newRow("picture missing")
            << QByteArray("[equipe2]\nimagem=p.png\n")
            << "%1/concurso.ini:2: a imagem p.png não foi encontrada" << QByteArray("(none)");
        QTest::newRow("not a picture")
            << QByteArray("[equipe2]\nimagem=p.png\n")
            << "%1/concurso.ini:2: p.png não é uma imagem JPEG nem PNG" << QByteArray("texto");
        QTest::newRow("picture too large")
            << QByteArray("[equipe3]\nimagem=p.png\n")
            << "%1/concurso.ini:2: a imagem p.png tem mais de 8000 × 8000 pixels: o programa não a "
               "mostra"
            << hugePng;
        QTest::newRow("picture outside the folder")
            << QByteArray("[equipe3]\nimagem=../p.png\n")
            << "%1/concurso.ini:2: a imagem não é um arquivo da pasta do concurso (sem pastas nem "
               "nome começado por \".\"): o programa mostra a sua própria"
            << QByteArray();
        QTest::newRow("name does not fit")
            << QByteArray("[equipe4]\nnome=Guerreiros do Norte Distante\n")
            << "%1/concurso.ini:2: o nome \"Guerreiros do Norte Distante\" não cabe no quadro da "
               "equipe: aparece como \"Guerreiros…\""
            << QByteArray();
        QTest::newRow("author no line holds")
            << QByteArray("[citacoes]\nautor1=Tolvask\nautor2=Camões\n")
            << "%1/concurso.ini:3: nenhuma linha de autor do bqfase3.txt traz \"Camões\": esse "
               "nome nunca é marcado"
            << QByteArray();
        QTest::newRow("scenario over eight lines")
            << QByteArray("[final]\nlinha1=a\nlinha9=b\n")
            << "%1/concurso.ini:3: linha9: o enunciado tem no máximo oito linhas (linha1 a "
               "linha8); esta não aparece"
            << QByteArray();
        // F5 is õ in Windows-1252 but cannot occur in UTF-8. The e after it is written as \x65,
        // because in "\xF5es" the letter e would be read as another digit of the escape.
        QTest::newRow("not UTF-8")
            << QByteArray("[equipe1]\nnome=Le\xF5\x65s\n")
            << "%1/concurso.ini:2: o texto não é UTF-8; o programa usa o seu próprio concurso"
            << QByteArray();
        QTest::newRow("not INI")
            << QByteArray("[equipe1]\nnome Leões\n")
            << "%1/concurso.ini:2: a linha não é [grupo] nem chave=valor; o programa usa o seu "
               "próprio concurso"
            << QByteArray();
    }
    void contestFile() {
        QFETCH(QByteArray, file);
        QFETCH(QString, line);
        QFETCH(QByteArray, picture);
        Contest contest;
        {
            // The block closes the file, and so flushes what was written, before the checker runs
            // as another process.
            QFile ini(contest.dir.filePath(QStringLiteral("concurso.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(file);
        }
        if (!picture.isEmpty() && picture != "(none)") {
            QFile p(contest.dir.filePath(QStringLiteral("p.png")));
            QVERIFY(p.open(QIODevice::WriteOnly));
            p.write(picture);
        }
        const Run run = runChecker({contest.dir.path()});
        const bool clean = QTest::currentDataTag() == QByteArrayLiteral("clean");
        QCOMPARE(run.exitCode, clean ? 0 : 1);
        // Splitting first makes this a comparison of whole lines, stricter than searching the
        // output: text added at the end of the message would fail.
        QVERIFY2(run.out.split(u'\n').contains(line.arg(contest.dir.path())), qPrintable(run.out));
        QCOMPARE(run.err, QString());
        // Another author also makes bank 3's lines of the one it replaced problems of their own.
        if (!clean && QTest::currentDataTag() != QByteArrayLiteral("author no line holds"))
            QVERIFY2(run.out.endsWith(QStringLiteral("1 problema em 1 arquivo.\n")),
                     qPrintable(run.out));
    }

    // With the contest's own authors, bank 3's author lines are judged by them.
    void bankAuthorsAreTheContests() {
        Contest contest(3, bankBytes(QStringList{"Citações", "Quem cala consente.", "Camões",
                                                 "O mar.", "Tolvask"}));
        QFile ini(contest.dir.filePath(QStringLiteral("concurso.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[citacoes]\nautor1=Camões\nautor2=Pessoa\n");
        // Closed by hand because the object lives to the end of the test: without it the text
        // could still sit in the buffer while the checker reads the file.
        ini.close();
        const Run run = runChecker({contest.dir.path()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(contest.path(3) +
                                  QStringLiteral(":5: citação 2: linha do autor \"Tolvask\"")),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("não é \"Camões\" nem \"Pessoa\"")),
                 qPrintable(run.out));
        // Camões is now an accepted author, so quote 1 must not be reported. Pessoa is accepted
        // too but signs no quote, which gives the problem expected next.
        QVERIFY2(!run.out.contains(QStringLiteral(":3: citação 1")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("bqfase3.txt traz \"Pessoa\"")),
                 qPrintable(run.out));
    }

    // The three cue files, read as the program reads them: what plays shows its duration, what
    // will not sound as meant is a problem.
    void cues_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("sample") << "sample"
                                << "som de 0,60 s (44100 Hz, mono)";
        QTest::newRow("stereo float") << "stereo float"
                                      << "som de 0,25 s (48000 Hz, estéreo)";
        QTest::newRow("silent") << "silent"
                                << "som de 0,50 s (8000 Hz, mono), mas silencioso: nada se ouve";
        QTest::newRow("missing") << "missing"
                                 << "arquivo não encontrado: o programa toca o som padrão do "
                                    "sistema no lugar dele";
        QTest::newRow("folder") << "folder"
                                << "não é um arquivo: o programa toca o som padrão do sistema "
                                   "no lugar dele";
        QTest::newRow("pipe") << "pipe"
                              << "não é um arquivo: o programa toca o som padrão do sistema no "
                                 "lugar dele";
        QTest::newRow("empty") << "empty"
                               << "não é um som que o programa saiba tocar: o programa toca o som "
                                  "padrão do sistema no lugar dele";
        QTest::newRow("not a wave") << "not a wave"
                                    << "não é um som que o programa saiba tocar: o programa toca o "
                                       "som padrão do sistema no lugar dele";
        // This header is well formed and announces one second of sound, but no samples follow. It
        // has to be refused like a file that is no wave at all.
        QTest::newRow("header only") << "header only"
                                     << "não é um som que o programa saiba tocar: o programa toca "
                                        "o som padrão do sistema no lugar dele";
        QTest::newRow("too long") << "too long"
                                  << "som de mais de 30 s: o programa toca só os primeiros 30 s";
    }
    void cues() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Contest contest;
        const QString path = contest.dir.filePath(QStringLiteral("erro.wav"));
        QFile::remove(path);
        // A wave header: PCM or float, the data size announced, then the samples given.
        const auto wave = [](int format, int channels, int rate, int bits, qint64 dataSize,
                             const QByteArray& data) {
            // A header of 44 bytes, with each number written lowest byte first as RIFF wants it.
            // The size field counts what follows the first 8 bytes, so 36 plus the data. The size
            // announced is separate from the data given so that the two can disagree.
            QByteArray h("RIFF");
            const auto u32 = [&h](quint32 v) {
                for (int i = 0; i < 4; ++i)
                    h.append(char(v >> (8 * i)));
            };
            const auto u16 = [&h](quint16 v) { h.append(char(v)).append(char(v >> 8)); };
            u32(quint32(36 + dataSize));
            h.append("WAVEfmt ");
            u32(16);
            u16(quint16(format));
            u16(quint16(channels));
            u32(quint32(rate));
            // Bytes a second, then bytes a frame over all channels: for the stereo float sound
            // 48000 * 2 * 32 / 8 = 384000 and 2 * 32 / 8 = 8.
            u32(quint32(rate * channels * bits / 8));
            u16(quint16(channels * bits / 8));
            u16(quint16(bits));
            h.append("data");
            u32(quint32(dataSize));
            return h + data;
        };
        QFile file(path);
        if (kind == "sample") {
            QVERIFY(QFile::copy(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/erro.wav"), path));
        } else if (kind == "stereo float") {
            QByteArray samples;
            // 48000 / 4 * 2 = 24000 values, that is 12000 frames of two channels, or 0.25 s. i / 2
            // is the frame, so both channels get the same value, a square wave that repeats every
            // 48 frames.
            for (int i = 0; i < 48000 / 4 * 2; ++i) {
                const float v = (i / 2) % 48 < 24 ? 0.5f : -0.5f;
                samples.append(reinterpret_cast<const char*>(&v), sizeof v);
            }
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(wave(3, 2, 48000, 32, samples.size(), samples));
        } else if (kind == "silent") {
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 8000 bytes at 16 bits are 4000 samples, 0.5 s at 8000 Hz. Zero is the resting level
            // of signed 16-bit sound, so this plays without being heard.
            file.write(wave(1, 1, 8000, 16, 8000, QByteArray(8000, 0)));
        } else if (kind == "folder") {
            QVERIFY(QDir(contest.dir.path()).mkdir(QStringLiteral("erro.wav")));
        } else if (kind == "pipe") {
            makeAtPath(kind, path);
        } else if (kind == "empty") {
            // Opening for writing creates the file with no bytes in it, which is all this case
            // needs.
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == "not a wave") {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("RIFF, but not a wave at all\n");
        } else if (kind == "header only") {
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Announces 88200 bytes, one second of 16-bit mono at 44100 Hz, and gives none.
            file.write(wave(1, 1, 44100, 16, 88200, {}));
        } else if (kind == "too long") {
            // 31 s announced and there, mostly as a hole in the file.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(wave(1, 1, 8000, 8, 31 * 8000, QByteArray(100, char(0xFF))));
            // 8-bit mono at 8000 Hz takes 8000 bytes a second, so 31 s and the 44 bytes of header
            // make 248044. The size on disk then agrees with the header, and only the length of
            // the sound is at fault.
            QVERIFY(file.resize(44 + 31 * 8000));
        }
        // Gets the buffered bytes onto the disk before the check. It does nothing for the kinds
        // that never opened the file.
        file.close();

        const QList<CueReport> reports = checkCues(contest.dir.path());
        // Three cues and the optional buzz. The checks below rely on erro.wav being the first
        // report.
        QCOMPARE(reports.size(), 4);
        QCOMPARE(reports[0].path, path);
        QVERIFY2(reports[0].message.startsWith(message), qPrintable(reports[0].message));
        // Only the two sounds that play in full and can be heard are no problem; silence and
        // excess length count as problems though the file can be played.
        QCOMPARE(reports[0].problem, kind != "sample" && kind != "stereo float");
        QVERIFY2(!reports[1].problem && !reports[2].problem && !reports[3].problem,
                 qPrintable(reports[1].message));

        // The terminal says the same, and a problem fails the check.
        const Run run = runChecker({contest.dir.path()});
        QVERIFY2(run.out.contains(path + QStringLiteral(": ") + message), qPrintable(run.out));
        QCOMPARE(run.exitCode, reports[0].problem ? 1 : 0);
    }

    // The buzzers' buzz may be left out; one that is there but will not play is a problem.
    void buzz_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("problem");
        // The folder of a Contest has no campainha.wav, so this row needs no setup, and its
        // message must come with exit code 0.
        QTest::newRow("missing") << "missing"
                                 << "opcional, não encontrado: com campainhas o programa toca a "
                                    "sua própria campainha no lugar dele"
                                 << false;
        QTest::newRow("a sound") << "sample"
                                 << "som de 0,60 s (44100 Hz, mono)" << false;
        QTest::newRow("not a wave") << "not a wave"
                                    << "não é um som que o programa saiba tocar: o programa toca "
                                       "a sua própria campainha no lugar dele"
                                    << true;
    }
    void buzz() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(bool, problem);
        Contest contest;
        const QString path = contest.dir.filePath(QStringLiteral("campainha.wav"));
        // The sample erro.wav serves as the buzz, which is why the row expects the 0,60 s known
        // from the cues.
        if (kind == "sample")
            QVERIFY(QFile::copy(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/erro.wav"), path));
        if (kind == "not a wave") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("RIFF, but not a wave at all\n");
        }
        const Run run = runChecker({contest.dir.path()});
        QVERIFY2(run.out.contains(path + QStringLiteral(": ") + message), qPrintable(run.out));
        QCOMPARE(run.exitCode, problem ? 1 : 0);
    }

    void currentFolderIsTheDefault() {
        Contest contest(1, withLine(1, 6, "2 "));
        // With no argument the checker takes the folder it is started in, and its paths then carry
        // no folder in front: the output has to begin with the bare file name.
        const Run run = runChecker({}, contest.dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.startsWith(QStringLiteral("bqfase1.txt:7: pergunta 1: chave")),
                 qPrintable(run.out));
    }

    void unreadableFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a file") << "file";
        QTest::newRow("no permission") << "denied";
    }
    void unreadableFolder() {
        QFETCH(QString, kind);
        Contest contest;
        // A name that does not exist in the contest folder, used as it is for the kind "missing".
        // The kind "file" takes bank 1 instead, a path that exists but is no folder.
        QString folder = contest.dir.filePath(QStringLiteral("nowhere"));
        if (kind == "file")
            folder = contest.path(1);
        QProcess process;
        QString checker = QStringLiteral(ZENDRILO_CHECK);
        // Root reads any folder: the checker then runs as an ordinary user, from a copy in a
        // folder open to everyone, since the build may lie in a folder closed to others.
        QTemporaryDir open(QStringLiteral("/tmp/zendrilo-check-XXXXXX"));
        if (kind == "denied") {
            folder = contest.dir.path();
            // Without read and search permission the folder can neither be listed nor its files
            // reached. This also stops the owner, but not root, hence the branch below.
            QFile::setPermissions(folder, QFileDevice::WriteOwner);
            if (geteuid() == 0) {
                QVERIFY(open.isValid());
                const QFileDevice::Permissions readAndRun =
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                    QFileDevice::ExeOther;
                QVERIFY(QFile::setPermissions(open.path(), readAndRun));
                checker = open.filePath(QStringLiteral("zendrilo-check"));
                // Must be copied while still root, and given its permissions afterwards, as the
                // other user has to be able to read and run it.
                QVERIFY(QFile::copy(QStringLiteral(ZENDRILO_CHECK), checker));
                QVERIFY(QFile::setPermissions(checker, readAndRun));
                process.setWorkingDirectory(open.path());
                // Runs in the child between fork and exec, where little more than plain system
                // calls is allowed. setuid is right here, unlike seteuid in unopenable, as the
                // child never needs root again. Exit code 99 tells a failed switch apart from the
                // expected 2.
                process.setChildProcessModifier([] {
                    if (setuid(65534) != 0)
                        _exit(99);
                });
            }
        }
        process.start(checker, {folder});
        QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
        // Gives the owner full access again before the results are compared, as a failing
        // comparison returns at once and the temporary folder could then not be emptied by an
        // ordinary user.
        QFile::setPermissions(contest.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
        // Code 2 means that nothing could be checked, as opposed to 1 for problems found. The
        // message goes to standard error alone, and standard output must stay empty.
        QCOMPARE(process.exitCode(), 2);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(err, QStringLiteral("zendrilo-check: a pasta %1 não pode ser lida\n").arg(folder));
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void usage() {
        const Run help = runChecker({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains(QStringLiteral("ARQUIVO:LINHA: mensagem")));
        // The numbering the help promises is the one the output uses (the key row above: line 6
        // of the program is line 7).
        QVERIFY2(help.out.contains(QStringLiteral("a primeira linha do arquivo é a linha 1")),
                 qPrintable(help.out));
        QVERIFY(help.out.contains(QStringLiteral("a sua chave é a linha 7")));
        QVERIFY(help.out.contains(QStringLiteral("--fix-encoding")));

        // The beginning of --fix-encoding is not taken for the whole option. Like two folders at
        // once, tested below, it ends with code 2.
        const Run wrong = runChecker({QStringLiteral("--fix")});
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY(wrong.err.contains(QStringLiteral("opção desconhecida --fix")));
        QCOMPARE(runChecker({QStringLiteral("a"), QStringLiteral("b")}).exitCode, 2);
    }

    // The copy is the same text in the program's encoding, beside the original; the original
    // is never touched and an existing copy never replaced.
    void fixEncoding_data() {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QByteArray>("bytes");
        // The bytes the copy should hold. Empty means that no copy may be written.
        QTest::addColumn<QByteArray>("copy");
        QTest::newRow("UTF-8") << 1 << utf8Bytes(validBank(1)) << bankBytes(validBank(1));
        QTest::newRow("UTF-8 with a byte-order mark")
            << 4 << Bom + utf8Bytes(validBank(4)) << bankBytes(validBank(4));
        // Plain ASCII is the same in both encodings, so the copy differs from the original only by
        // the three bytes of the mark. The LF line ends must stay.
        QTest::newRow("byte-order mark on plain ASCII")
            << 3 << Bom + QByteArray("Banco\nUma frase\nTolvask\n")
            << QByteArray("Banco\nUma frase\nTolvask\n");
        QTest::newRow("UTF-8 line ends kept") << 2 << utf8Bytes(validBank(2)).replace("\r\n", "\n")
                                              << bankBytes(validBank(2)).replace("\r\n", "\n");
        // The arrow has no place in Windows-1252, and one such character rules out the whole copy:
        // no partial or approximate text is written.
        QTest::newRow("UTF-8 with an arrow")
            << 2 << utf8Bytes(QStringList{QStringLiteral("Banco → 2")} + validBank(2).mid(1))
            << QByteArray();
        // Despite the mark the rest is not UTF-8: the ç of the heading is the byte E7, which in
        // UTF-8 would need two continuation bytes but is followed by an a.
        QTest::newRow("byte-order mark on Windows-1252")
            << 2 << Bom + bankBytes(validBank(2)) << QByteArray();
    }
    void fixEncoding() {
        QFETCH(int, bank);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, copy);
        Contest contest(bank, bytes);
        const QString copyFile = contest.path(bank) + QStringLiteral(".cp1252");

        // A run without the option comes first, to show that it reports the problem but writes
        // nothing.
        QCOMPARE(runChecker({contest.dir.path()}).exitCode, 1);
        QVERIFY2(!QFile::exists(copyFile), "written without --fix-encoding");

        const Run run = runChecker({QStringLiteral("--fix-encoding"), contest.dir.path()});
        // Still 1 although the copy was written, since the bank itself is as wrong as before.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(readAll(contest.path(bank)), bytes);
        if (copy.isEmpty()) {
            QVERIFY(!QFile::exists(copyFile));
            QVERIFY2(!run.out.contains(QStringLiteral("gravada")), qPrintable(run.out));
            return;
        }
        QVERIFY2(run.out.contains(copyFile + QStringLiteral(": cópia em Windows-1252 gravada")),
                 qPrintable(run.out));
        QCOMPARE(readAll(copyFile), copy);
        // What the copy holds checks clean where the original did not.
        const QList<Problem> copyProblems = checkBank(bank, copyFile).problems;
        QVERIFY2(std::none_of(
                     copyProblems.begin(), copyProblems.end(),
                     [](const Problem& p) { return p.message.contains(QStringLiteral("UTF-8")); }),
                 qPrintable(listed(copyProblems)));
        // checkBank already carries the converted bytes in its report, so what the executable
        // writes can be compared with them. Rows without a copy have returned above.
        QCOMPARE(checkBank(bank, contest.path(bank)).windows1252Copy.value_or(QByteArray()), copy);

        {
            // Other content is put in the copy's place, so that a second run replacing the file
            // would show. The block closes it before that run.
            QFile mine(copyFile);
            QVERIFY(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
            mine.write("mine");
        }
        const Run again = runChecker({QStringLiteral("--fix-encoding"), contest.dir.path()});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.out.contains(copyFile + QStringLiteral(": já existe; nada foi gravado")),
                 qPrintable(again.out));
        QCOMPARE(readAll(copyFile), QByteArray("mine"));
        QCOMPARE(readAll(contest.path(bank)), bytes);
    }

    // The copy's bytes are the program's own reading: every byte decodes back to its character.
    void windows1252RoundTrip() {
        // All 256 byte values, including those that Windows-1252 leaves undefined, such as 0x81. A
        // failed encoding would give an empty array and so fail the comparison.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        QCOMPARE(encodeWindows1252(decodeWindows1252(all)).value_or(QByteArray()), all);
        qsizetype at = -1;
        // Byte 0x80 is the euro sign in Windows-1252, so the character U+0080 has no byte of its
        // own and must be refused, not written as 0x80. The index of the refused character, 2
        // after a and b, comes back through the pointer, which may be left out as in the last
        // check.
        QVERIFY(!encodeWindows1252(QStringLiteral("ab\u0080"), &at));
        QCOMPARE(at, 2);
        QVERIFY(!encodeWindows1252(QStringLiteral("→")));
    }
};

QTEST_MAIN(TestChecker)
#include "test_checker.moc"
