/*
 * Feeds readEditorCommandLine() one argument list after another and checks the four values it
 * hands back: exit code, output, error and folder. answers_data() fills the table, and Qt Test
 * runs answers() once for each row. Only the returned values are looked at, so no editor window is
 * opened here.
 */
#include "editor/editor_command_line.h"

#include <QTest>

// The editor's command line as an author types it: what it prints, how it ends, and the folder
// the editor is asked to open.
class TestEditorCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answers_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode"); // -1: the editor runs
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("folder");
        const auto row = [](const char* name, const QStringList& arguments, int exitCode,
                            const QString& output, const QString& error,
                            const QString& folder = {}) {
            // The program's own path goes first, as in argv, so {"quiz"} is passed as two
            // arguments of which only the second is the author's.
            QTest::newRow(name) << (QStringList{"/usr/lib/zendrilo/zendrilo-editor"} + arguments)
                                << exitCode << output << error << folder;
        };
        const QString usage = QStringLiteral("Usage: zendrilo-editor [options] [FOLDER]");
        row("nothing: the current folder", {}, -1, {}, {});
        row("a folder", {"quiz"}, -1, {}, {}, "quiz");
        row("a folder named like an option, after --", {"--", "--help"}, -1, {}, {}, "--help");
        row("--help", {"--help"}, 0, usage, {});
        row("-h", {"-h"}, 0, usage, {});
        row("--help names the folder", {"--help"}, 0, "FOLDER", {});
        row("--help-all adds Qt's own options", {"--help-all"}, 0, "-platform VALUE", {});
        row("--version", {"--version"}, 0, "zendrilo-editor 1.0.0\n", {});
        row("-v", {"-v"}, 0, "zendrilo-editor 1.0.0\n", {});
        row("an unknown option", {"--bogus"}, 2, {},
            "zendrilo-editor: Unknown option 'bogus'.\nTry 'zendrilo-editor --help' for more "
            "information.\n");
        row("two folders", {"a", "b"}, 2, {},
            "zendrilo-editor: one contest folder only, but 2 were given: \"a\", \"b\"\n"
            "Try 'zendrilo-editor --help' for more information.\n");
        // "offscreen" has to be taken as the value of -platform: counted as a folder, it would
        // make two with "quiz" and end in exit code 2.
        row("Qt's own options are let through", {"-platform", "offscreen", "-reverse", "quiz"}, -1,
            {}, {}, "quiz");
    }
    void answers() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, error);
        QFETCH(QString, folder);
        const EditorCommandLine line = readEditorCommandLine(arguments);
        QCOMPARE(line.exitCode, exitCode);
        // A whole text ends with its line end; a part of one does not.
        const auto shows = [](const QString& text, const QString& expected) {
            // "zendrilo-editor 1.0.0\n" must be the whole output, while "FOLDER" need only occur
            // somewhere in the help.
            return expected.endsWith(QLatin1Char('\n')) ? text == expected
                                                        : text.contains(expected);
        };
        // Empty is compared on its own, because any text contains the empty string and shows()
        // would let unexpected output through.
        if (output.isEmpty())
            QCOMPARE(line.output, QString());
        else
            QVERIFY2(shows(line.output, output), qPrintable(line.output));
        if (error.isEmpty())
            QCOMPARE(line.error, QString());
        else
            QVERIFY2(shows(line.error, error), qPrintable(line.error));
        QCOMPARE(line.folder, folder);
    }
};

// Makes a QCoreApplication, so the arguments must be readable without a GUI application.
QTEST_GUILESS_MAIN(TestEditorCommandLine)
#include "test_editor_command_line.moc"
