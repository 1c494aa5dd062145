// The final round's rules on its model alone: the solution shown, and the bets.
#include "base/failure.h"
#include "contest/final_round.h"
#include "support/round_models.h"

#include <QTest>

class TestFinal : public QObject {
    Q_OBJECT
private slots:
    // The solution shown brings out the bets and plays the right cue through the sound timer;
    // entering again hides the solution, keeps the bets out and marks no frame.
    void solution() {
        RoundModels c;
        c.scores.select(2);
        c.final.enter();
        QVERIFY(!c.final.answersShown());
        QVERIFY(!c.final.betsOpen());
        QCOMPARE(c.scores.selected(), 2);
        QCOMPARE(c.scores.marked(), 0);
        c.final.reveal();
        QVERIFY(c.final.answersShown());
        QVERIFY(c.final.betsOpen());
        QVERIFY(c.sound.played.isEmpty());
        QCOMPARE(c.heard(), QStringList{"acerto.wav"});
        c.final.enter();
        QVERIFY(!c.final.answersShown());
        QVERIFY(c.final.betsOpen());
    }

    // Team 3's bet added (sign +1) or taken away (-1), in turn; no cue.
    void bets_data() {
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("bet");
        QTest::addColumn<QList<int>>("signs");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("failures");
        const QStringList none;
        const QList<int> add{1};
        const QList<int> takeAway{-1};
        QTest::newRow("added") << "120"
                               << "50" << add << "170" << none;
        QTest::newRow("taken away") << "120"
                                    << "50" << takeAway << "70" << none;
        QTest::newRow("added twice") << "120"
                                     << "50" << QList<int>{1, 1} << "220" << none;
        QTest::newRow("added, then taken away") << "120"
                                                << "50" << QList<int>{1, -1} << "120" << none;
        QTest::newRow("negative bet added") << "120"
                                            << "-20" << add << "100" << none;
        QTest::newRow("negative bet taken away") << "120"
                                                 << "-20" << takeAway << "140" << none;
        QTest::newRow("below zero") << "20"
                                    << "25" << takeAway << "-5" << none;
        QTest::newRow("leading spaces") << "120"
                                        << "  50" << add << "170" << none;
        QTest::newRow("hexadecimal") << "120"
                                     << "$10" << add << "136" << none;
        QTest::newRow("letters added")
            << "120"
            << "abc" << add << "120" << QStringList{"'abc' is not a valid integer value"};
        QTest::newRow("letters taken away")
            << "120"
            << "abc" << takeAway << "120" << QStringList{"'abc' is not a valid integer value"};
        QTest::newRow("empty") << "120"
                               << "" << add << "120"
                               << QStringList{"'' is not a valid integer value"};
        QTest::newRow("trailing space")
            << "120"
            << "50 " << add << "120" << QStringList{"'50 ' is not a valid integer value"};
        QTest::newRow("beyond 32 bits") << "120"
                                        << "2147483648" << add << "120"
                                        << QStringList{"'2147483648' is not a valid integer value"};
        QTest::newRow("lowest bet taken away")
            << "120"
            << "-2147483648" << takeAway << "120"
            << QStringList{"Score 120 plus 2147483648 is out of range"};
        QTest::newRow("lowest bet taken away from a negative score")
            << "-10"
            << "-2147483648" << takeAway << "2147483638" << none;
        QTest::newRow("lowest bet added") << "0"
                                          << "-2147483648" << add << "-2147483648" << none;
        QTest::newRow("highest bet added to a positive score")
            << "1"
            << "2147483647" << add << "1" << QStringList{"Score 1 plus 2147483647 is out of range"};
    }
    void bets() {
        QFETCH(QString, score);
        QFETCH(QString, bet);
        QFETCH(QList<int>, signs);
        RoundModels c;
        const QStringList others{"10", "20", score, "40"};
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            c.scores.setText(slot, others.at(slot - 1));
        c.final.enter();
        c.final.reveal();
        c.heard();
        c.sound.played.clear();
        QStringList failures;
        for (const int sign : signs) {
            try {
                c.final.applyBet(3, sign, bet);
            } catch (const Failure& failure) {
                failures << failure.message();
            }
        }
        QTEST(c.scores.text(3), "expected");
        QTEST(failures, "failures");
        QCOMPARE(c.scores.text(1), QStringLiteral("10"));
        QCOMPARE(c.scores.text(2), QStringLiteral("20"));
        QCOMPARE(c.scores.text(4), QStringLiteral("40"));
        QVERIFY(!c.cues.timerRunning());
        QVERIFY(c.sound.played.isEmpty());
        QVERIFY(c.final.answersShown());
    }

    // Each slot's bet goes to its own team alone.
    void eachSlotItsTeam_data() {
        QTest::addColumn<int>("slot");
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            QTest::addRow("slot %d", slot) << slot;
    }
    void eachSlotItsTeam() {
        QFETCH(int, slot);
        RoundModels c;
        c.final.reveal();
        const QString bet = QString::number(slot * 100);
        c.final.applyBet(slot, 1, bet);
        c.final.applyBet(slot, 1, bet);
        c.final.applyBet(slot, -1, bet);
        for (int n = 1; n <= Scores::Teams; ++n)
            QCOMPARE(c.scores.text(n), n == slot ? bet : QStringLiteral("0"));
        QCOMPARE(c.final.appliedBet(slot), bet);
    }
};

QTEST_GUILESS_MAIN(TestFinal)
#include "test_final.moc"
