/*
 * Feeds argument lists to the functions that handle the audience option and compares what comes
 * back, without opening a window. One group of tests reads the option into a request flag, a
 * screen number and a warning; another strips the option from the list meant for the parser. The
 * rest turn a parsed option, plus a screen count or the host's screen number, into a warning text.
 * Each slot with a _data twin runs once for each row the twin adds.
 */
#include "app/audience_option.h"

#include <QTest>

// The command line's choice of the audience screen: whether it opens and on which screen.
class TestAudienceOption : public QObject {
    Q_OBJECT
private slots:
    void readsTheCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("requested");
        // -1 stands for no particular screen: the result both for a bare option and for a refused
        // value, so only the warning tells those two apart.
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("warned");
        // The program's own path comes first, as the system passes it.
        const auto row = [](const char* name, const QStringList& options, bool requested,
                            int screen, bool warned) {
            // The path has to be in front: the first entry is skipped as the program's name, so
            // without it a row's first option would go unread.
            QTest::newRow(name) << (QStringList{"/opt/zendrilo/zendrilo"} + options) << requested
                                << screen << warned;
        };
        row("none", {}, false, -1, false);
        row("other options only", {"--verbose", "audience", "--audience-"}, false, -1, false);
        row("one dash, as every option may be written", {"-audience"}, true, -1, false);
        row("one dash and a number", {"-audience=2"}, true, 2, false);
        // A lone "--" ends the options, so what follows is plain text even when it is spelled like
        // the option.
        row("after --, a folder's name", {"--", "--audience=1"}, false, -1, false);
        row("before --", {"--audience=1", "--", "--audience=2"}, true, 1, false);
        row("a longer name is another option", {"--audiences", "--audience-screen=1"}, false, -1,
            false);
        row("the same name in another case", {"--Audience"}, false, -1, false);
        row("bare", {"--audience"}, true, -1, false);
        row("=0", {"--audience=0"}, true, 0, false);
        row("=1", {"--audience=1"}, true, 1, false);
        row("=12", {"--audience=12"}, true, 12, false);
        row("leading zero", {"--audience=01"}, true, 1, false);
        // Refused although the resulting number is the same: -1 already means no choice, so typing
        // it must bring a warning.
        row("=-1", {"--audience=-1"}, true, -1, true);
        // QString::toInt would take "+1", and "1" with a space before it, as 1; these rows hold
        // the option to bare digits.
        row("=+1", {"--audience=+1"}, true, -1, true);
        row("=x", {"--audience=x"}, true, -1, true);
        row("=1x", {"--audience=1x"}, true, -1, true);
        row("= 1", {"--audience= 1"}, true, -1, true);
        row("=0x1", {"--audience=0x1"}, true, -1, true);
        row("=", {"--audience="}, true, -1, true);
        // 99999999999 is beyond a 32-bit int, whose largest value is 2147483647, so it is refused
        // like text and does not wrap to some other screen.
        row("too large", {"--audience=99999999999"}, true, -1, true);
        row("repeated, the last one wins", {"--audience=2", "--audience=1"}, true, 1, false);
        row("a number, then bare", {"--audience=2", "--audience"}, true, -1, false);
        row("bare, then a number", {"--audience", "--audience=3"}, true, 3, false);
        // The last occurrence decides the warning too: the refused "x" leaves none behind once "1"
        // is read. In the next row the order is reversed, and the earlier 1 is dropped for -1 with
        // a warning.
        row("a bad value, then a good one", {"--audience=x", "--audience=1"}, true, 1, false);
        row("a good value, then a bad one", {"--audience=1", "--audience=x"}, true, -1, true);
        row("among other arguments", {"-platform", "xcb", "--audience=1", "extra"}, true, 1, false);
    }
    void readsTheCommandLine() {
        // QFETCH finds a column by the variable's name and type at run time, so both must match
        // the addColumn calls above.
        QFETCH(QStringList, arguments);
        QFETCH(bool, requested);
        QFETCH(int, screen);
        QFETCH(bool, warned);
        const AudienceOption option = audienceOption(arguments);
        QCOMPARE(option.requested, requested);
        QCOMPARE(option.screen, screen);
        // Only the presence of a warning is compared here; warningNamesTheValue looks at its
        // wording.
        QCOMPARE(!option.warning.isEmpty(), warned);
    }

    // The program's own name is not an option, whatever it is called.
    void skipsTheProgramName() {
        QVERIFY(!audienceOption({"--audience"}).requested);
        // An empty list has not even a program name to skip, and must still give an option that
        // was not requested.
        QVERIFY(!audienceOption({}).requested);
    }

    // The parser gets every other argument, in order, and "--" with what follows it untouched.
    void leavesTheRestToTheParser() {
        // Eight entries go in and five come out: the bare, one-dash and empty-value spellings are
        // removed, while the longer name and everything from "--" on stay.
        QCOMPARE(withoutAudienceOption({"zendrilo", "--audience", "a", "-audience=1",
                                        "--audience=", "--audiences", "--", "--audience=2"}),
                 QStringList({"zendrilo", "a", "--audiences", "--", "--audience=2"}));
        // The program's own name stays, whatever it is.
        QCOMPARE(withoutAudienceOption({"--audience"}), QStringList{"--audience"});
    }

    // A screen number beyond the screens there are: the host reads which one is missing.
    void missingScreen_data() {
        QTest::addColumn<QStringList>("options");
        // A count of screens, not an index: with 2, the valid numbers are 0 and 1.
        QTest::addColumn<int>("screens");
        QTest::addColumn<QString>("warning");
        QTest::newRow("screen 1 of 2") << QStringList{"--audience=1"} << 2 << "";
        QTest::newRow("the default screen") << QStringList{"--audience"} << 1 << "";
        QTest::newRow("not asked for") << QStringList{} << 1 << "";
        QTest::newRow("screen 7 of 2")
            << QStringList{"--audience=7"} << 2
            << "Zendrilo: there is no screen 7 (screens 0 to 1); the audience screen opens on "
               "the first screen that is not the window's.";
        // The first number past the end, since 2 screens are numbered 0 and 1; it catches a
        // comparison that is off by one.
        QTest::newRow("screen 2 of 2")
            << QStringList{"--audience=2"} << 2 << "there is no screen 2 (screens 0 to 1)";
        QTest::newRow("screen 1 of 1")
            << QStringList{"--audience=1"} << 1 << "there is no screen 1 (one screen, 0)";
    }
    void missingScreen() {
        QFETCH(QStringList, options);
        QFETCH(int, screens);
        QFETCH(QString, warning);
        const QString given =
            missingScreenWarning(audienceOption(QStringList{"zendrilo"} + options), screens);
        // Every string contains the empty one, so a row expecting no warning needs an exact
        // comparison; contains() would pass on any text.
        if (warning.isEmpty())
            QCOMPARE(given, QString());
        else
            QVERIFY2(given.contains(warning), qPrintable(given));
    }

    // The host's own screen asked for: it opens there as a window, and the host is told why.
    void hostScreenWarning_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("hostScreen");
        QTest::addColumn<QString>("warning"); // a part of it; empty for none
        QTest::newRow("the host's screen")
            << QStringList{"--audience=0"} << 0 << "screen 0 is the window's own";
        QTest::newRow("the host's on screen 1")
            << QStringList{"--audience=1"} << 1 << "screen 1 is the window's own";
        QTest::newRow("another screen") << QStringList{"--audience=1"} << 0 << "";
        // No number was given, so the option holds -1, which matches no host screen, and there is
        // nothing to warn about.
        QTest::newRow("the default screen") << QStringList{"--audience"} << 0 << "";
        QTest::newRow("no audience screen") << QStringList{} << 0 << "";
    }
    void hostScreenWarning() {
        QFETCH(QStringList, options);
        QFETCH(int, hostScreen);
        QFETCH(QString, warning);
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it.
        const QString given =
            ::hostScreenWarning(audienceOption(QStringList{"zendrilo"} + options), hostScreen);
        if (warning.isEmpty())
            QCOMPARE(given, QString());
        else
            QVERIFY2(given.startsWith(QLatin1String("Zendrilo: ")) && given.contains(warning),
                     qPrintable(given));
    }

    // The host reads which value was refused.
    void warningNamesTheValue() {
        // The value is no number, so it is refused, and the warning must quote it exactly as
        // typed.
        const AudienceOption option = audienceOption({"zendrilo", "--audience=projetor"});
        QVERIFY2(option.warning.contains(QLatin1String("\"projetor\"")),
                 qPrintable(option.warning));
    }
};

// Runs the tests without creating an application object, which is enough for functions that work
// on lists of strings and plain numbers.
QTEST_APPLESS_MAIN(TestAudienceOption)
#include "test_audience_option.moc"
