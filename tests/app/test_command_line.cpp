/*
 * Checks how an argument list becomes a CommandLine, and where a plugin is looked for and when it
 * is refused. initTestCase() fills one scratch folder before the other tests, which share it, so
 * what it creates must stay in place. Most cases are rows of answers_data(), which answers()
 * expands, parses and compares; the tests after it cover what a row cannot hold, such as the
 * working directory, option values and file permissions. Real files and modes are used throughout,
 * so the reasons expected are the system's own error texts.
 */
#include "app/command_line.h"
#include "app/plugin_loader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// The program's command line as the host types it: what it prints, how it ends, and what the
// program is asked to open. "@" in an argument stands for a scratch folder holding a contest
// folder, a file, a link that loops and nothing called "missing".
class TestCommandLine : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_scratch;

    // Takes its text by value because replace() changes the string in place; the caller's copy
    // keeps its "@".
    QString at(QString text) const { return text.replace(QLatin1Char('@'), m_scratch.path()); }

private slots:
    void initTestCase() {
        QVERIFY(m_scratch.isValid());
        QVERIFY(QDir(m_scratch.path()).mkdir(QStringLiteral("contest")));
        QVERIFY(QDir(m_scratch.path()).mkdir(QStringLiteral("two words")));
        QFile file(m_scratch.filePath(QStringLiteral("bqfase1.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The link points at itself, so resolving it never ends and the system gives up with its
        // "too many levels" error.
        QVERIFY(QFile::link(m_scratch.filePath(QStringLiteral("loop")),
                            m_scratch.filePath(QStringLiteral("loop"))));
        // A folder named in Latin-1 ("café" as another system wrote it), a folder inside it.
        const QByteArray latin1 = QFile::encodeName(m_scratch.path()) + "/caf\xE9";
        // Made with the system call and raw bytes: a lone E9 is not valid UTF-8, so a QString
        // could not carry this name to the disk unchanged.
        QCOMPARE(::mkdir(latin1.constData(), 0755), 0);
        QCOMPARE(::mkdir((latin1 + "/contest").constData(), 0755), 0);
    }

    void answers_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode"); // -1: the program runs
        // How output and error are matched: empty means nothing may be printed, a text ending in a
        // line end must match whole, any other text must occur somewhere, and a leading "!" means
        // it must not occur.
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("folder");
        const auto row = [](const char* name, const QStringList& arguments, int exitCode,
                            const QString& output, const QString& error,
                            const QString& folder = {}) {
            // The first argument is the program's path, as in argv, and is not taken for a folder.
            // Messages still begin with the bare name "zendrilo".
            QTest::newRow(name) << (QStringList{"/opt/zendrilo/zendrilo"} + arguments) << exitCode
                                << output << error << folder;
        };
        const QString usage = QStringLiteral("Usage: zendrilo [options] [FOLDER]");
        row("nothing: the program's own folder", {}, -1, {}, {});
        row("--help", {"--help"}, 0, usage, {});
        row("-h", {"-h"}, 0, usage, {});
        row("--help lists the folder and the options", {"--help"}, 0,
            "FOLDER                The contest folder (default: the program's own).", {});
        row("--help-all adds Qt's own options", {"--help-all"}, 0, "-platform VALUE", {});
        row("--help names --audience", {"--help"}, 0, "--audience", {});
        row("--help leaves Qt's own options out", {"--help"}, 0, "!platform", {});
        // Help is answered before the folder is looked at, so a bad folder cannot keep the host
        // from reading it.
        row("--help wins over a wrong folder", {"@/missing", "--help"}, 0, usage, {});
        row("--version", {"--version"}, 0, "zendrilo 1.0.0\n", {});
        row("-v", {"-v"}, 0, "zendrilo 1.0.0\n", {});
        row("an unknown option", {"--bogus"}, 2, {},
            "zendrilo: Unknown option 'bogus'.\nTry 'zendrilo --help' for more information.\n");
        row("an unknown option after one dash", {"-x"}, 2, {}, "Unknown option 'x'.");
        row("an unknown option beside a folder", {"@/contest", "--bogus"}, 2, {},
            "Unknown option 'bogus'.");
        row("a value for a flag", {"--version=2"}, 2, {}, "Unexpected value after '--version'.");
        row("a folder", {"@/contest"}, -1, {}, {}, "@/contest");
        // The folder comes back as it was typed, with its final slash; an absolute path is not
        // tidied.
        row("a folder with a slash at its end", {"@/contest/"}, -1, {}, {}, "@/contest/");
        row("a folder with a space in its name", {"@/two words"}, -1, {}, {}, "@/two words");
        row("a folder after --", {"--", "@/contest"}, -1, {}, {}, "@/contest");
        // After "--" nothing is an option any more, so "--help" is looked up as a folder, and the
        // message quotes it as typed and not as an absolute path.
        row("a folder named like an option, after --", {"--", "--help"}, 2, {},
            "zendrilo: the contest folder \"--help\" cannot be read: No such file or directory\n");
        row("two folders", {"@/contest", "@/two words"}, 2, {},
            "zendrilo: one contest folder only, but 2 were given: \"@/contest\", \"@/two "
            "words\"\nTry 'zendrilo --help' for more information.\n");
        row("a missing folder", {"@/missing"}, 2, {},
            "zendrilo: the contest folder \"@/missing\" cannot be read: No such file or "
            "directory\n");
        // An empty argument is a folder that cannot be read, unlike no argument at all, which runs
        // with the default folder.
        row("an empty name", {""}, 2, {}, "cannot be read: No such file or directory");
        row("a file instead of a folder", {"@/bqfase1.txt"}, 2, {},
            "zendrilo: the contest folder \"@/bqfase1.txt\" cannot be read: Not a directory\n");
        row("a path through a file", {"@/bqfase1.txt/contest"}, 2, {}, "Not a directory");
        row("a link that loops", {"@/loop"}, 2, {}, "Too many levels of symbolic links");
        // As main() decodes the bytes "caf\xE9": U+FFFD in the bad byte's place.
        row("a folder's name not UTF-8", {"@/caf\uFFFD"}, 2, {},
            "zendrilo: the contest folder \"@/caf\\xE9\" cannot be read: the folder's name is not "
            "valid UTF-8; rename it\n");
        // The folder at fault is the parent, not the one asked for, so the message names "caf\xE9"
        // separately. The real byte is shown although the argument holds only U+FFFD, so it has to
        // be found from the names on the disk.
        row("a name on the folder's path not UTF-8", {"@/caf\uFFFD/contest"}, 2, {},
            "zendrilo: the contest folder \"@/caf\\xE9/contest\" cannot be read: the name of the "
            "folder \"caf\\xE9\" on its path is not valid UTF-8; rename it\n");
        // Two replacement characters match nothing on the disk, where the name has a single bad
        // byte, so the ordinary reason stays.
        row("a missing folder named with U+FFFD", {"@/caf\uFFFD\uFFFD"}, 2, {},
            "cannot be read: No such file or directory");
        // "-platform" uses up the argument after it; otherwise "offscreen" would count as a first
        // folder and the row would fail with two.
        row("Qt's own options are let through", {"-platform", "offscreen", "-reverse", "@/contest"},
            -1, {}, {}, "@/contest");
        row("Qt's option with =", {"-style=fusion", "-qwindowtitle", "x"}, -1, {}, {});
        row("Qt's option needs its value", {"-platform"}, 2, {},
            "Missing value after '-platform'.");
        row("--choose-folder", {"--choose-folder"}, -1, {}, {});
        row("--audience beside a folder", {"--audience=1", "@/contest"}, -1, {}, {}, "@/contest");
        // The screen number is read only when joined with "=". A separate "1" is left over as a
        // folder, unlike the list of --buzzer-keys, which may follow as its own argument.
        row("--audience then a number is a folder", {"--audience", "1"}, 2, {},
            "the contest folder \"1\" cannot be read");
        // A missing or unreadable screen number does not stop the program: both forms still run,
        // with no message.
        row("--audience forms never reach the parser", {"--audience=", "-audience=x"}, -1, {}, {});
        row("--audience after -- is a folder", {"--", "--audience"}, 2, {},
            "the contest folder \"--audience\" cannot be read");
        row("a longer name is another option", {"--audiences"}, 2, {},
            "Unknown option 'audiences'.");
        row("buzzer keys", {"--buzzer-keys=1,2,3,4", "@/contest"}, -1, {}, {}, "@/contest");
        row("buzzer keys of a box", {"--buzzer-keys", "F5,F6,F7,F8"}, -1, {}, {});
        // The same text parseBuzzerKeys() gives, with the program's name before it and a line end
        // after it.
        row("buzzer keys: three", {"--buzzer-keys=1,2,3"}, 2, {},
            "zendrilo: --buzzer-keys wants four keys, one per team, as in --buzzer-keys=1,2,3,4; "
            "\"1,2,3\" names 3\n");
        row("buzzer keys: one twice", {"--buzzer-keys=Q,P,Q,M"}, 2, {},
            "zendrilo: --buzzer-keys: \"Q\" is named twice; each team needs a key of its own\n");
        row("buzzer keys: no such key", {"--buzzer-keys=1,2,3,Banana"}, 2, {},
            "\"Banana\" is not a key name");
        row("buzzer keys: a combination", {"--buzzer-keys=1,2,3,Ctrl+4"}, 2, {},
            "\"Ctrl+4\" is a combination");
        row("buzzer keys need their list", {"--buzzer-keys"}, 2, {},
            "Missing value after '--buzzer-keys'.");
    }
    void answers() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, error);
        QFETCH(QString, folder);
        for (QString& argument : arguments)
            argument = at(argument);
        const CommandLine line = readCommandLine(arguments);
        QCOMPARE(line.exitCode, exitCode);
        // For example, "!platform" holds when the text has no "platform" in it. The "!" is dealt
        // with first, so such a row is never compared whole.
        const auto shows = [this](const QString& text, QString expected) {
            if (expected.startsWith(QLatin1Char('!')))
                return !text.contains(expected.mid(1));
            expected = at(expected);
            // A whole message ends with its line end; a part of one does not.
            return expected.endsWith(QLatin1Char('\n')) ? text == expected
                                                        : text.contains(expected);
        };
        if (output.isEmpty())
            QCOMPARE(line.output, QString());
        else
            QVERIFY2(shows(line.output, output), qPrintable(line.output));
        if (error.isEmpty())
            QCOMPARE(line.error, QString());
        else
            QVERIFY2(shows(line.error, error), qPrintable(line.error));
        QCOMPARE(line.folder, folder.isEmpty() ? QString() : at(folder));
    }

    // The program is started from anywhere: a relative folder is taken from where it started.
    void relativeFolderIsMadeAbsolute() {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_scratch.path()));
        const CommandLine line = readCommandLine({"zendrilo", "contest"});
        // The working directory belongs to the whole process. It is put back before the checks,
        // because a failing QVERIFY returns at once and would leave the later tests in the scratch
        // folder.
        QDir::setCurrent(before);
        QVERIFY(line.runs());
        QCOMPARE(line.folder, m_scratch.filePath(QStringLiteral("contest")));
    }

    // The desktop entry's action and the audience screen come through with the folder.
    void optionsReachTheProgram() {
        // One dash or two are both accepted for the audience option, and the last one given wins:
        // 2, then 3, gives screen 3.
        const CommandLine line = readCommandLine(
            {"zendrilo", "--choose-folder", "-audience=2", "--audience=3", at("@/contest")});
        QVERIFY(line.runs());
        QVERIFY(line.chooseFolder);
        QVERIFY(line.audience.requested);
        QCOMPARE(line.audience.screen, 3);
        QVERIFY(!readCommandLine({"zendrilo"}).chooseFolder);
        QVERIFY(!readCommandLine({"zendrilo"}).audience.requested);
        // The buzzer keys, teams 1 to 4 in the order named.
        const CommandLine keys = readCommandLine({"zendrilo", "--buzzer-keys=F5,Num+1,q,Space"});
        QVERIFY(keys.runs());
        QVERIFY(keys.buzzerKeys.has_value());
        QCOMPARE(*keys.buzzerKeys,
                 (std::array<int, 4>{Qt::Key_F5, Qt::Key_1, Qt::Key_Q, Qt::Key_Space}));
        QVERIFY(!readCommandLine({"zendrilo"}).buzzerKeys.has_value());
    }

    // A folder the host may not read is refused before any window, with the system's reason.
    void unreadableFolder() {
        // Permission bits do not stop root, so the folder would open and the test could not see a
        // refusal.
        if (::geteuid() == 0)
            QSKIP("root reads every folder");
        const QString folder = m_scratch.filePath(QStringLiteral("closed"));
        QVERIFY(QDir().mkdir(folder));
        // Modes 0000, 0600 and 0300. A folder needs both read, to list it, and execute, to reach
        // what is in it; the last two modes each lack one of these and must be refused as well.
        for (const auto permissions : {QFile::Permissions(), QFile::ReadOwner | QFile::WriteOwner,
                                       QFile::ExeOwner | QFile::WriteOwner}) {
            QVERIFY(QFile::setPermissions(folder, permissions));
            const CommandLine line = readCommandLine({"zendrilo", folder});
            QCOMPARE(line.exitCode, 2);
            QVERIFY2(line.error.contains(QLatin1String("Permission denied")),
                     qPrintable(line.error));
        }
        // Removing the scratch folder at the end has to list what is in it, so the owner gets full
        // access back.
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // A plugin is looked for beside the program first, then in places fixed by the build.
    void soundModulePlaces() {
        const QStringList places = PluginLoader().places(QStringLiteral("zendrilo-sound.so"));
        QVERIFY2(places.size() >= 2, qPrintable(places.join(' ')));
        // The order matters: the copy beside the program comes before those at fixed places.
        QCOMPARE(places.first(), QCoreApplication::applicationDirPath() + "/zendrilo-sound.so");
        for (const QString& place : places) {
            // A relative place would depend on the directory the program was started from.
            QVERIFY2(QDir::isAbsolutePath(place), qPrintable(place));
            QVERIFY2(place.endsWith(QLatin1String("/zendrilo-sound.so")), qPrintable(place));
        }
    }

    // A module at a fixed place that another user could have put or changed is not loaded.
    void untrustedModule_data() {
        QTest::addColumn<QString>("mode");    // of the module, then of its folder
        QTest::addColumn<QString>("refused"); // what the reason names; empty: it may be loaded
        QTest::newRow("the user's") << "0644 0755"
                                    << "";
        QTest::newRow("writable by the group") << "0664 0755"
                                               << "can be changed by other users";
        QTest::newRow("writable by anyone") << "0646 0755"
                                            << "can be changed by other users";
        // The module's own mode is fine here, but whoever can write in its folder can put another
        // file in its place, so the folder's mode counts too.
        QTest::newRow("in a folder anyone writes") << "0644 0777"
                                                   << "can be changed by other users";
    }
    void untrustedModule() {
        QFETCH(QString, mode);
        QFETCH(QString, refused);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString module = folder.filePath(QStringLiteral("zendrilo-sound.so"));
        QFile file(module);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QStringList modes = mode.split(' ');
        // Set with chmod because the mode of a newly created file depends on the umask. The text
        // is read in base 8: "0664" has the group's write bit, "0646" that of everyone else.
        QCOMPARE(::chmod(QFile::encodeName(module).constData(), modes[0].toUInt(nullptr, 8)), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), modes[1].toUInt(nullptr, 8)),
                 0);
        // The result is the reason for refusing; an empty string means that the module may be
        // loaded.
        const QString reason = PluginLoader::untrusted(module);
        if (refused.isEmpty())
            QCOMPARE(reason, QString());
        else
            QVERIFY2(reason.contains(refused), qPrintable(reason));
    }

    // One that belongs to another user is refused too (only root can make one).
    void moduleOfAnotherUser() {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QTemporaryDir folder;
        const QString module = folder.filePath(QStringLiteral("zendrilo-sound.so"));
        QFile file(module);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Only the owner is changed. The test runs as root here, so a file owned by 65534 belongs
        // to someone other than the user running it.
        QCOMPARE(::chown(QFile::encodeName(module).constData(), 65534, 65534), 0);
        QVERIFY(PluginLoader::untrusted(module).contains(QLatin1String("another user")));
    }
};

// Creates a QCoreApplication without any window system, which is enough: applicationDirPath()
// needs an application object, and no test here opens a window.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
