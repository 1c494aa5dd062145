/*
 * Checks how audienceOption() turns an argument list into three results: whether the audience
 * screen is requested, its number, and a warning. The rows fix the rules together: a refused value
 * still requests the screen, -1 means no number was given or accepted, and the last occurrence
 * alone decides, its warning included.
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
        QTest::addColumn<int>("screen");
        // Only whether there is a warning; its wording has a test of its own.
        QTest::addColumn<bool>("warned");
        // The program's own path comes first, as the system passes it.
        const auto row = [](const char* name, const QStringList& options, bool requested,
                            int screen, bool warned) {
            QTest::newRow(name) << (QStringList{"/opt/zendrilo/zendrilo"} + options) << requested
                                << screen << warned;
        };
        row("none", {}, false, -1, false);
        row("other options only", {"--verbose", "-audience", "audience"}, false, -1, false);
        // "--audiences" begins with "--audience", so comparing beginnings alone would wrongly
        // accept it.
        row("a longer name is another option", {"--audiences", "--audience-screen=1"}, false, -1,
            false);
        row("the same name in another case", {"--Audience"}, false, -1, false);
        row("bare", {"--audience"}, true, -1, false);
        // Zero is a real screen number, distinct from -1.
        row("=0", {"--audience=0"}, true, 0, false);
        row("=1", {"--audience=1"}, true, 1, false);
        row("=12", {"--audience=12"}, true, 12, false);
        row("leading zero", {"--audience=01"}, true, 1, false);
        // The screen is -1 as for the bare option, so only the warning tells the two apart. Signs,
        // spaces and a hexadecimal prefix are all refused; QString::toInt() alone would take "-1",
        // "+1" and " 1".
        row("=-1", {"--audience=-1"}, true, -1, true);
        row("=+1", {"--audience=+1"}, true, -1, true);
        row("=x", {"--audience=x"}, true, -1, true);
        row("=1x", {"--audience=1x"}, true, -1, true);
        row("= 1", {"--audience= 1"}, true, -1, true);
        row("=0x1", {"--audience=0x1"}, true, -1, true);
        row("=", {"--audience="}, true, -1, true);
        // Beyond a 32-bit int, whose highest value is 2147483647: refused, not wrapped round.
        row("too large", {"--audience=99999999999"}, true, -1, true);
        row("repeated, the last one wins", {"--audience=2", "--audience=1"}, true, 1, false);
        row("a number, then bare", {"--audience=2", "--audience"}, true, -1, false);
        row("bare, then a number", {"--audience", "--audience=3"}, true, 3, false);
        row("a bad value, then a good one", {"--audience=x", "--audience=1"}, true, 1, false);
        row("a good value, then a bad one", {"--audience=1", "--audience=x"}, true, -1, true);
        row("among other arguments", {"-platform", "xcb", "--audience=1", "extra"}, true, 1, false);
    }
    void readsTheCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, requested);
        QFETCH(int, screen);
        QFETCH(bool, warned);
        const AudienceOption option = audienceOption(arguments);
        QCOMPARE(option.requested, requested);
        QCOMPARE(option.screen, screen);
        QCOMPARE(!option.warning.isEmpty(), warned);
    }

    // The program's own name is not an option, whatever it is called.
    void skipsTheProgramName() {
        QVERIFY(!audienceOption({"--audience"}).requested);
        // An empty list has no program name to skip, and must still be accepted.
        QVERIFY(!audienceOption({}).requested);
    }

    // The host reads which value was refused.
    void warningNamesTheValue() {
        const AudienceOption option = audienceOption({"zendrilo", "--audience=projetor"});
        QVERIFY2(option.warning.contains(QLatin1String("\"projetor\"")),
                 qPrintable(option.warning));
    }
};

// No application object is needed, as the arguments are passed in as plain lists.
QTEST_APPLESS_MAIN(TestAudienceOption)
#include "test_audience_option.moc"
