// zendrilo --report=FILE [FOLDER], as the host runs it after the contest: no display, the
// folder's last contest's record in the user's state folder, the file written or one line why
// not.
#include "journal/journal_location.h"
#include "scripted_evening.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An exitCode of -1 means the program did not start or did not end in time, and -2 that it
// crashed. No row expects either, so both fail the test.
struct Run {
    int exitCode = -1;
    QString out, err;
};

} // namespace

// The rows share the folders and records that initTestCase() lays down once. Each row that writes
// a report has a file name of its own, so one row's output cannot pass for another's.
class TestReportCommand : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_state, m_played, m_unplayed;

    // The program without a display, on the test's state folder.
    Run run(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These three go because the program must manage without a display by itself. A platform
        // inherited from whoever runs the tests, such as "offscreen", would hide that it cannot.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), m_state);
        process.setProcessEnvironment(environment);
        // ZENDRILO_PROGRAM has to be a string literal set by the build, since QStringLiteral takes
        // nothing else.
        process.start(QStringLiteral(ZENDRILO_PROGRAM), arguments);
        Run result;
        // This is also false at once when the program cannot be started. If it is still running,
        // the QProcess destructor kills it on return.
        if (!process.waitForFinished(60000))
            return result;
        // QProcess gives a meaningful exit code only after a normal exit, so a crash gets its own
        // value.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Takes a copy because replace() changes the string in place. The rows write '@' for the
    // temporary folder, whose name differs from run to run.
    QString at(QString text) const { return text.replace(u'@', m_dir.path()); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_state = m_dir.filePath(QStringLiteral("state"));
        m_played = m_dir.filePath(QStringLiteral("played"));
        m_unplayed = m_dir.filePath(QStringLiteral("unplayed"));
        const QString named = m_dir.filePath(QStringLiteral("named"));
        // "out" must exist because the reports are written into it, and "a folder.pdf" is a folder
        // despite its suffix. "unplayed" exists too but gets no record.
        for (const QString& folder : {m_state, m_played, m_unplayed, named, m_dir.filePath("out"),
                                      m_dir.filePath("a folder.pdf")})
            QVERIFY(QDir().mkpath(folder));
        // The played folder's records: an older contest's and the last one's, as the journal
        // names them.
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state));
        // The state folder has to be in this process's environment by now, so that the paths
        // worked out here are those the program looks in when run() gives it the same folder.
        const QString journal = journalPath(m_played);
        // QFile creates no folders, so this must come before the first record. The named folder's
        // record relies on it as well, for no other mkpath() is made for it.
        QVERIFY(QDir().mkpath(QFileInfo(journal).path()));
        // A QVERIFY or QCOMPARE that fails in here leaves only the lambda. The test is marked as
        // failed, but initTestCase() goes on.
        const auto writeRecord = [&](const QDateTime& begun, const EveningRecord& record,
                                     const QString& journal) {
            QFile file(newEveningRecordPath(journal, begun));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray bytes = evening_record::header(m_played + u'/');
            for (const EveningEntry& entry : record.entries)
                bytes += evening_record::frame(entry);
            QCOMPARE(file.write(bytes), bytes.size());
        };
        EveningRecord older;
        EveningEntry begun;
        begun.kind = EveningEntry::Kind::Started;
        // 86400000 ms is 24 x 60 x 60 x 1000, so this contest starts exactly one day before the
        // scripted one.
        begun.wallMs = scripted::eveningStartMs() - 86400000;
        begun.scores = {QStringLiteral("111"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("0")};
        older.entries.push_back(begun);
        writeRecord(QDateTime(QDate(2025, 3, 13), QTime(20, 0)), older, journal);
        writeRecord(QDateTime(QDate(2025, 3, 14), QTime(20, 0)), scripted::evening(), journal);
        // A folder whose concurso.ini names a team: its report names it so.
        writeRecord(QDateTime(QDate(2025, 3, 14), QTime(20, 0)), scripted::evening(),
                    journalPath(named));
        // Only the first team is named, so the report must show Corujas in place of Tarvo and keep
        // the other three names.
        QFile setup(named + QStringLiteral("/concurso.ini"));
        QVERIFY(setup.open(QIODevice::WriteOnly));
        setup.write("[equipe1]\nnome=Corujas\n");
        setup.close();
        // Had both contests been given the same path, the second would have overwritten the first
        // and the count would be 1.
        QCOMPARE(eveningRecordPaths(journal).size(), 2);
    }

    // Values must follow the order and types of the columns. Exit code 0 goes with success, 1 with
    // a report that could not be made and 2 with a bad argument.
    void report_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error"); // a part of the one line, or none
        QTest::addColumn<QString>("file");  // what was written, or none
        QTest::addColumn<QString>("holds"); // in its text (a PDF's, by pdftotext)
        QTest::newRow("a PDF") << QStringList{"--report=@/out/evening.pdf", "@/played"} << 0 << ""
                               << "@/out/evening.pdf"
                               << "fim do concurso";
        QTest::newRow("A4 by default")
            << QStringList{"--report=@/out/a4.pdf", "@/played"} << 0 << ""
            << "@/out/a4.pdf"
            << "pdfinfo:(A4)";
        QTest::newRow("Letter") << QStringList{"--report=@/out/l.pdf", "--paper=letter", "@/played"}
                                << 0 << ""
                                << "@/out/l.pdf"
                                << "pdfinfo:(letter)";
        // The option and its file are two arguments here, where the other rows join them with '='.
        QTest::newRow("a CSV") << QStringList{"--report", "@/out/evening.csv", "@/played"} << 0
                               << ""
                               << "@/out/evening.csv"
                               << "hora,fase,tipo,equipe,o que,pontos,Tarvo,Quenda,Melko,Oxbrin";
        QTest::newRow("the teams as the folder names them")
            << QStringList{"--report=@/out/named.csv", "@/named"} << 0 << ""
            << "@/out/named.csv"
            << "hora,fase,tipo,equipe,o que,pontos,Corujas,Quenda,Melko,Oxbrin";
        // The older record starts on 2025-03-13, so this time can only come from the newer one.
        QTest::newRow("the last contest, not the older")
            << QStringList{"--report=@/out/last.csv", "@/played"} << 0 << ""
            << "@/out/last.csv"
            << "2025-03-14T20:00:00.000";
        QTest::newRow("no record") << QStringList{"--report=@/out/none.pdf", "@/unplayed"} << 1
                                   << "no contest has been played in \"@/unplayed\" yet"
                                   << ""
                                   << "";
        // With no folder given, the program takes the one its executable lies in, which has no
        // record in the fresh state folder.
        QTest::newRow("no record in the program's own folder")
            << QStringList{"--report=@/out/own.pdf"} << 1
            << "no contest has been played in \"" + QFileInfo(ZENDRILO_PROGRAM).path() + "\""
            << ""
            << "";
        QTest::newRow("a folder named as the file")
            << QStringList{"--report=@/a folder.pdf", "@/played"} << 1
            << "the report was not written: \"@/a folder.pdf\" is a folder"
            << ""
            << "";
        QTest::newRow("a folder that is not there")
            << QStringList{"--report=@/missing/r.pdf", "@/played"} << 1
            << "\"@/missing/r.pdf\" cannot be written"
            << ""
            << "";
        QTest::newRow("a paper there is not")
            << QStringList{"--report=@/out/x.pdf", "--paper=a5", "@/played"} << 2
            << "--paper is a4 or letter, not \"a5\""
            << ""
            << "";
        QTest::newRow("--help names it") << QStringList{"--help"} << 0 << ""
                                         << ""
                                         << "";
    }

    void report() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QFETCH(QString, file);
        QFETCH(QString, holds);
        for (QString& argument : arguments)
            argument = at(argument);
        const Run result = run(arguments);
        QVERIFY2(result.exitCode == exitCode,
                 qPrintable(QString::number(result.exitCode) + ": " + result.err));
        if (error.isEmpty()) {
            // Success must be silent: even a stray Qt warning on standard error fails the row.
            QCOMPARE(result.err, QString());
        } else {
            QVERIFY2(result.err.startsWith(QLatin1String("zendrilo: ")), qPrintable(result.err));
            QVERIFY2(result.err.contains(at(error)), qPrintable(result.err));
            // One newline in all, and at the very end, means exactly one complete line.
            QCOMPARE(result.err.count(u'\n'), 1);
            QVERIFY(result.err.endsWith(u'\n'));
        }
        if (arguments == QStringList{"--help"})
            QVERIFY2(result.out.contains(QLatin1String("--report <FILE>")) &&
                         result.out.contains(QLatin1String("--paper <PAPER>")),
                     qPrintable(result.out));
        if (file.isEmpty()) {
            QVERIFY(!QFileInfo::exists(m_dir.filePath("out/none.pdf")));
            return;
        }
        file = at(file);
        QVERIFY(QFileInfo(file).isFile());
        QString text;
        if (holds.startsWith(QLatin1String("pdfinfo:")) || file.endsWith(QLatin1String(".pdf"))) {
            QProcess tool;
            if (holds.startsWith(QLatin1String("pdfinfo:"))) {
                // Drops the 8 characters of "pdfinfo:", so "pdfinfo:(A4)" leaves "(A4)", the paper
                // name pdfinfo prints beside the page size.
                holds = holds.mid(8);
                tool.start(QStringLiteral("pdfinfo"), {file});
            } else {
                // The "-" makes pdftotext write to standard output instead of a file beside the
                // PDF.
                tool.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
            }
            // False as well when the tool is not installed, so the PDF rows then fail rather than
            // being skipped.
            QVERIFY(tool.waitForFinished(60000));
            QCOMPARE(tool.exitCode(), 0);
            text = QString::fromUtf8(tool.readAllStandardOutput());
        } else {
            QFile read(file);
            QVERIFY(read.open(QIODevice::ReadOnly));
            text = QString::fromUtf8(read.readAll());
        }
        QVERIFY2(text.contains(holds), qPrintable(text.left(2000)));
    }
};

// Runs on a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestReportCommand)
#include "test_report_command.moc"
