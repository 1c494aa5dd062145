// The quote round's rules on its model alone: the quotes in turn, the author marked, the points.
#include "banks/contest_setup.h"
#include "base/failure.h"
#include "contest/quote_round.h"
#include "support/round_models.h"

#include <QTest>

namespace {

const QStringList threeQuotes = {
    "Citações", "Quem cala consente.", "Tolvask", "O mar não tem pressa.",
    "Brenmyr",  "Tudo passa.",         "Tolvask",
};

} // namespace

// Each test builds its own RoundModels, so no score, mark or sound carries over. The current
// ContestSetup is shared by the whole process, which is why revealOwnAuthors puts it back.
class TestQuotes : public QObject {
    Q_OBJECT
private slots:
    void quotesFollowOneAnother() {
        RoundModels c;
        c.setBank(3, threeQuotes);
        c.quotes.enter();
        QCOMPARE(c.quotes.quote(), QString());
        for (const QString& quote : {threeQuotes[1], threeQuotes[3], threeQuotes[5]}) {
            c.quotes.next();
            QCOMPARE(c.quotes.quote(), quote);
        }
        // Past the last quote there is none.
        c.quotes.next();
        QCOMPARE(c.quotes.quote(), QString());
        QCOMPARE(c.heard(), QStringList());
    }

    // The reveal after the given number of quotes marks the author its line names exactly, and
    // plays the right cue at once whatever the line held.
    void reveal_data() {
        QTest::addColumn<QStringList>("bank");
        QTest::addColumn<int>("quotesShown");
        QTest::addColumn<bool>("tolvask");
        QTest::addColumn<bool>("brenmyr");
        QTest::newRow("first quote, Tolvask") << threeQuotes << 1 << true << false;
        QTest::newRow("second quote, Brenmyr") << threeQuotes << 2 << false << true;
        QTest::newRow("before the first quote: ordinary heading")
            << threeQuotes << 0 << false << false;
        QTest::newRow("before the first quote: heading is a name")
            << QStringList{"Brenmyr", "Q", "Tolvask"} << 0 << false << true;
        QTest::newRow("author in lower case")
            << QStringList{"h", "Q", "tolvask"} << 1 << false << false;
        QTest::newRow("author with a trailing space")
            << QStringList{"h", "Q", "Brenmyr "} << 1 << false << false;
        QTest::newRow("author with a leading space")
            << QStringList{"h", "Q", " Tolvask"} << 1 << false << false;
        QTest::newRow("past the last quote") << threeQuotes << 4 << false << false;
        QTest::newRow("empty bank") << QStringList{} << 1 << false << false;
    }
    void reveal() {
        QFETCH(QStringList, bank);
        QFETCH(int, quotesShown);
        RoundModels c;
        c.setBank(3, bank);
        c.quotes.enter();
        for (int i = 0; i < quotesShown; ++i)
            c.quotes.next();
        c.quotes.reveal();
        QTEST(c.quotes.tolvaskMarked(), "tolvask");
        QTEST(c.quotes.brenmyrMarked(), "brenmyr");
        // The list is read without a call to heard() first, because this cue does not wait for the
        // cue timer.
        QCOMPARE(c.sound.played, QStringList{"acerto.wav"});
    }

    // The contest's own two authors are compared as the built-in two are: the whole line,
    // exactly; the built-in names then mark nothing.
    void revealOwnAuthors_data() {
        QTest::addColumn<QString>("author");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::newRow("first") << QStringLiteral("Camões") << true << false;
        QTest::newRow("second") << QStringLiteral("Pessoa de Lisboa") << false << true;
        QTest::newRow("case differs") << QStringLiteral("camões") << false << false;
        QTest::newRow("trailing space") << QStringLiteral("Camões ") << false << false;
        QTest::newRow("part of the name") << QStringLiteral("Pessoa") << false << false;
        QTest::newRow("built-in first") << QStringLiteral("Tolvask") << false << false;
        QTest::newRow("built-in second") << QStringLiteral("Brenmyr") << false << false;
    }
    void revealOwnAuthors() {
        QFETCH(QString, author);
        ContestSetup own = ContestSetup::builtIn();
        own.authors = {QStringLiteral("Camões"), QStringLiteral("Pessoa de Lisboa")};
        ContestSetup::makeCurrent(own);
        // QTEST and QCOMPARE leave the function when they fail, so the built-in setup is put back
        // by a destructor. Without it, a failing row would leave Camões and Pessoa de Lisboa in
        // force for the tests that follow.
        const struct Restore {
            ~Restore() { ContestSetup::makeCurrent(ContestSetup::builtIn()); }
        } restore;
        // Declared after restore and so destroyed before it: the setup changes back once these
        // models are gone.
        RoundModels c;
        c.setBank(3, QStringList{"h", "Q", author});
        c.quotes.enter();
        c.quotes.next();
        c.quotes.reveal();
        // The two marks belong to the first and second author of the setup in force, whatever they
        // are called. Here tolvaskMarked() answers for Camões.
        QTEST(c.quotes.tolvaskMarked(), "first");
        QTEST(c.quotes.brenmyrMarked(), "second");
        QCOMPARE(c.sound.played, QStringList{"acerto.wav"});
    }

    void revealingTwicePlaysTheCueTwice() {
        RoundModels c;
        c.setBank(3, threeQuotes);
        c.quotes.enter();
        c.quotes.next();
        c.quotes.reveal();
        c.quotes.reveal();
        QVERIFY(c.quotes.tolvaskMarked());
        QVERIFY(!c.quotes.brenmyrMarked());
        QCOMPARE(c.sound.played, QStringList(2, "acerto.wav"));
    }

    void nextQuoteClearsTheMark() {
        RoundModels c;
        c.setBank(3, threeQuotes);
        c.quotes.enter();
        c.quotes.next();
        c.quotes.reveal();
        QVERIFY(c.quotes.tolvaskMarked());
        c.quotes.next();
        // The quote now shown is Brenmyr's, yet neither mark is set until the next reveal().
        QVERIFY(!c.quotes.tolvaskMarked());
        QVERIFY(!c.quotes.brenmyrMarked());
    }

    // Entering again starts before the first quote, with no author marked; the team stays
    // selected, its frame no longer marked.
    void enteringAgainStartsAgain() {
        RoundModels c;
        c.setBank(3, threeQuotes);
        // Selected before enter(), so that the checks below can tell the selection, which stays at
        // 2, from the marked frame, which is 0.
        c.scores.select(2);
        c.quotes.enter();
        c.quotes.next();
        c.quotes.next();
        // Two quotes on, the author line is 4, Brenmyr; this sets the mark that entering again has
        // to clear.
        c.quotes.reveal();
        c.quotes.enter();
        QCOMPARE(c.quotes.quote(), QString());
        QVERIFY(!c.quotes.brenmyrMarked());
        QCOMPARE(c.scores.selected(), 2);
        QCOMPARE(c.scores.marked(), 0);
        c.quotes.next();
        QCOMPARE(c.quotes.quote(), threeQuotes[1]);
    }

    // 30 points to the team, each time; no cue, no team selected.
    void award_data() {
        QTest::addColumn<int>("slot");
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            QTest::addRow("team %d", slot) << slot;
    }
    void award() {
        QFETCH(int, slot);
        RoundModels c;
        c.setBank(3, threeQuotes);
        c.quotes.enter();
        // The slot is passed in, so the award needs no selected team; selected() is still 0 at the
        // end.
        c.quotes.award(slot);
        QCOMPARE(c.scores.text(slot), QStringLiteral("30"));
        c.quotes.award(slot);
        QCOMPARE(c.scores.text(slot), QStringLiteral("60"));
        for (int other = 1; other <= Scores::Teams; ++other)
            if (other != slot)
                QCOMPARE(c.scores.text(other), QStringLiteral("0"));
        QCOMPARE(c.heard(), QStringList());
        QCOMPARE(c.scores.selected(), 0);
        QCOMPARE(c.scores.marked(), 0);
    }

    void awardOnAnInvalidScore() {
        RoundModels c;
        c.setBank(3, threeQuotes);
        c.quotes.enter();
        c.scores.setText(1, QStringLiteral("abc"));
        try {
            c.quotes.award(1);
            // QFAIL is reached when award() threw nothing, and fails the test there.
            QFAIL("the award went through");
        } catch (const Failure& failure) {
            QCOMPARE(failure.message(), QStringLiteral("'abc' is not a valid integer value"));
        }
        // The failed award leaves the text as it was typed, so the host's entry is not lost.
        QCOMPARE(c.scores.text(1), QStringLiteral("abc"));
    }
};

QTEST_GUILESS_MAIN(TestQuotes)
#include "test_quotes.moc"
