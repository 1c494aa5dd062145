// The scores' rules and the sound timer on the contest's models alone: the integer text a score
// is read as, points added to a score as typed, and the cues a request plays.
#include "base/failure.h"
#include "base/integer_text.h"
#include "contest/cues.h"
#include "contest/scores.h"
#include "support/recording_sound.h"

#include <QTest>

// Checks how score text becomes a number, how points are added to it, and how sound requests turn
// into sounds. parseIntegerText() gives a 32-bit value or nothing; Scores::add() accepts and
// refuses the same kinds of text, throwing a Failure and leaving the score as typed when the text
// or the sum is out of bounds. Cues keeps one pending request that a timer tick plays, and
// RecordingSound lists what was played. The timer is tested twice, with ticks made by hand and
// with the event loop running.
class TestScores : public QObject {
    Q_OBJECT
private slots:
    // Leading spaces are skipped, then comes either an optional sign with decimal digits or a
    // hexadecimal prefix ($, x, X, 0x, 0X) with hex digits. Anything left over, even one trailing
    // space, makes the text invalid. Invalid rows carry the value 0, which is not compared.
    void integerText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << "0" << true << 0;
        QTest::newRow("12") << "12" << true << 12;
        QTest::newRow("leading space") << " 12" << true << 12;
        QTest::newRow("trailing space") << "12 " << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("plus") << "+5" << true << 5;
        QTest::newRow("minus") << "-5" << true << -5;
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("highest") << "2147483647" << true << 2147483647;
        QTest::newRow("beyond the highest") << "2147483648" << false << 0;
        // Written as a subtraction because 2147483648 does not fit an int, so its negation would
        // have a wider type than the int column expects.
        QTest::newRow("lowest") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("below the lowest") << "-2147483649" << false << 0;
        QTest::newRow("dollar hex") << "$10" << true << 16;
        QTest::newRow("x hex") << "x1F" << true << 31;
        QTest::newRow("X hex") << "X1f" << true << 31;
        QTest::newRow("0x hex") << "0x10" << true << 16;
        QTest::newRow("0X hex") << "0X10" << true << 16;
        // Hexadecimal fills the 32 bits as they are, so $FFFFFFFF is -1, while the decimal text
        // 2147483648 is refused.
        QTest::newRow("hex wraps") << "$FFFFFFFF" << true << -1;
        QTest::newRow("hex highest") << "$7FFFFFFF" << true << 2147483647;
        QTest::newRow("nine hex digits") << "$100000000" << false << 0;
        QTest::newRow("dollar alone") << "$" << false << 0;
        QTest::newRow("0x alone") << "0x" << false << 0;
        QTest::newRow("not a hex digit") << "$G" << false << 0;
        // A sign goes with decimal digits only; before a hex prefix it is refused.
        QTest::newRow("sign before hex") << "-$10" << false << 0;
        QTest::newRow("sign alone") << "+" << false << 0;
        QTest::newRow("space after sign") << "- 5" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("two numbers") << "1 2" << false << 0;
        // Only the space character is skipped at the front. A test such as QChar::isSpace() would
        // let the tab through.
        QTest::newRow("tab") << "\t12" << false << 0;
        QTest::newRow("spaced hex") << "  $a" << true << 10;
        // Leading zeros do not count towards the limit: twenty digits are fine when the value is
        // 12.
        QTest::newRow("many leading zeros") << "00000000000000000012" << true << 12;
        // QChar::isDigit() would accept this character; the rule takes the ASCII digits alone.
        QTest::newRow("full-width digit") << QString::fromUtf8("１") << false << 0;
    }
    void integerText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const std::optional<qint32> parsed = parseIntegerText(text);
        QCOMPARE(parsed.has_value(), valid);
        // Reading an empty optional is undefined, so the value is compared for valid rows only.
        if (valid)
            QCOMPARE(*parsed, value);
    }

    // Points added to a score as the host typed it in the score editor.
    void addPointsToAnEditedScore_data() {
        QTest::addColumn<QString>("caption");
        // The rows spell out qint64(...) because QTest requires the streamed value to have exactly
        // the column's type.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("shown");
        // An empty text means that add() must not throw. In rows with a message, the score shown
        // is the caption unchanged.
        QTest::addColumn<QString>("failure");
        QTest::newRow("plain") << "0" << qint64(30) << "30"
                               << "";
        QTest::newRow("negative result") << "15" << qint64(-20) << "-5"
                                         << "";
        QTest::newRow("from negative") << "-5" << qint64(10) << "5"
                                       << "";
        QTest::newRow("leading space") << " 12" << qint64(1) << "13"
                                       << "";
        // Adding 0 still rewrites the score, from $10 to the decimal 16.
        QTest::newRow("hex") << "$10" << qint64(0) << "16"
                             << "";
        QTest::newRow("leading zeros") << "007" << qint64(3) << "10"
                                       << "";
        QTest::newRow("trailing space") << "12 " << qint64(1) << "12 "
                                        << "'12 ' is not a valid integer value";
        QTest::newRow("letters") << "abc" << qint64(5) << "abc"
                                 << "'abc' is not a valid integer value";
        QTest::newRow("empty") << "" << qint64(5) << ""
                               << "'' is not a valid integer value";
        QTest::newRow("edited beyond 32 bits") << "2147483648" << qint64(1) << "2147483648"
                                               << "'2147483648' is not a valid integer value";
        // The sum would be 2147483700, above 2147483647, so the score keeps its text. Adding 47
        // instead lands exactly on the top and is accepted, as the last row shows.
        QTest::newRow("beyond the top") << "2147483600" << qint64(100) << "2147483600"
                                        << "Score 2147483600 plus 100 is out of range";
        QTest::newRow("below the bottom") << "-2147483648" << qint64(-1) << "-2147483648"
                                          << "Score -2147483648 plus -1 is out of range";
        QTest::newRow("up to the top") << "2147483600" << qint64(47) << "2147483647"
                                       << "";
    }
    void addPointsToAnEditedScore() {
        QFETCH(QString, caption);
        QFETCH(qint64, amount);
        QFETCH(QString, shown);
        QFETCH(QString, failure);
        Scores scores;
        scores.setText(2, caption);
        // The message is collected rather than compared in the catch block, so a missing exception
        // and an unexpected one both show up in the comparison below.
        QStringList failures;
        try {
            scores.add(2, amount);
        } catch (const Failure& error) {
            failures << error.message();
        }
        QCOMPARE(scores.text(2), shown);
        QCOMPARE(failures, failure.isEmpty() ? QStringList() : QStringList{failure});
    }

    void soundTimer() {
        RecordingSound sound;
        Cues cues(sound);
        QVERIFY(!cues.timerRunning());
        cues.request(Cue::Wrong);
        cues.request(Cue::Right);
        QVERIFY(cues.timerRunning());
        // No event loop runs here, so the tick is made by hand. Right has replaced Wrong as the
        // pending cue, so one sound is played.
        cues.tick();
        QVERIFY(!cues.timerRunning());
        QCOMPARE(sound.played, QStringList{QStringLiteral("acerto.wav")});
        QCOMPARE(cues.pending(), std::optional<Cue>(Cue::Right));
        // A tick with no new request plays the pending cue again; the timer stays off after it.
        cues.tick();
        QCOMPARE(sound.played.size(), 2);
    }

    // The real timer: two requests within its interval make one sound, the later one's.
    void soundTimerRuns() {
        RecordingSound sound;
        Cues cues(sound);
        cues.request(Cue::Right);
        cues.request(Cue::Wrong);
        // Runs the event loop until the sound arrives or the macro's time limit passes, which lets
        // the real timer fire.
        QTRY_COMPARE(sound.played, QStringList{QStringLiteral("erro.wav")});
        // Gives a timer that went on repeating the chance to play again, which the next comparison
        // would show as a second entry.
        QTest::qWait(60);
        QCOMPARE(sound.played, QStringList{QStringLiteral("erro.wav")});
        QVERIFY(!cues.timerRunning());
    }
};

// No GUI is needed, but the timer of soundTimerRuns needs the application object that this main
// creates.
QTEST_GUILESS_MAIN(TestScores)
#include "test_scores.moc"
