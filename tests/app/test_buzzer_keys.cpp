// The buzzer keys: the list a host gives, and the keys taken from the main window's widgets
// while buzzing applies, left to them elsewhere; the buzzer check's view of them, a press seen on
// any page and a key stuck down flagged.
#include "app/buzzer_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

// A window with an edit box that has the focus, as the final page's bet boxes do.
struct TypingWindow {
    // Declared before box because members are initialised in that order and the box needs its
    // parent to exist. The window owns the box and deletes it with itself.
    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    explicit TypingWindow(const QString& title) {
        window.setWindowTitle(title);
        window.resize(200, 100);
        box->setGeometry(10, 10, 180, 30);
    }
    // Call this before typing: windowHandle() is null until the window has been shown, and keys
    // sent through the window reach the box only once it is active and focused. It returns false
    // if activation times out, so callers wrap it in QVERIFY.
    bool showActive() {
        window.show();
        window.activateWindow();
        box->setFocus();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

// Each test except parsing() builds its own BuzzerKeys, tells it which window is the main one, and
// installs it on qApp, where it sees events for every widget before they do. It is removed at the
// end so that the next test starts with one filter only.
class TestBuzzerKeys : public QObject {
    Q_OBJECT
private slots:
    // A row has either four key codes and an empty error, or an error and an empty key list. The
    // messages are compared whole, so a change of wording in the parser has to be repeated here.
    void parsing_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("error");
        QTest::newRow("digits") << "1,2,3,4"
                                << QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4} << "";
        QTest::newRow("function keys")
            << "F5,F6,F7,F8" << QList<int>{Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8} << "";
        // A Qt key code has no case: "q" and "Q" both give Qt::Key_Q.
        QTest::newRow("letters, either case")
            << "q,P,z,M" << QList<int>{Qt::Key_Q, Qt::Key_P, Qt::Key_Z, Qt::Key_M} << "";
        // The keypad prefix is dropped: "Num+4" gives plain Qt::Key_4, the same code as the 4 of
        // the digit row. It is the one prefix accepted here, as "Ctrl+1" below is refused.
        QTest::newRow("spaces round the names")
            << "1, 2, Space, Num+4" << QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_Space, Qt::Key_4}
            << "";
        QTest::newRow("three") << "1,2,3" << QList<int>{}
                               << "--buzzer-keys wants four keys, one per team, as in "
                                  "--buzzer-keys=1,2,3,4; \"1,2,3\" names 3";
        QTest::newRow("five") << "1,2,3,4,5" << QList<int>{}
                              << "--buzzer-keys wants four keys, one per team, as in "
                                 "--buzzer-keys=1,2,3,4; \"1,2,3,4,5\" names 5";
        // An empty list counts as 0 names, although splitting "" at commas would give one empty
        // part.
        QTest::newRow("none") << "" << QList<int>{}
                              << "--buzzer-keys wants four keys, one per team, as in "
                                 "--buzzer-keys=1,2,3,4; \"\" names 0";
        // Four parts pass the count, so the fault reported is the empty part, by its position
        // counted from 1.
        QTest::newRow("an empty one")
            << "1,2,,4" << QList<int>{} << "--buzzer-keys: key 3 of \"1,2,,4\" is empty";
        QTest::newRow("not a key") << "1,2,3,Foo" << QList<int>{}
                                   << "--buzzer-keys: \"Foo\" is not a key name (names are Qt's: "
                                      "1, F5, Q, Space, …)";
        QTest::newRow("a combination") << "Ctrl+1,2,3,4" << QList<int>{}
                                       << "--buzzer-keys: \"Ctrl+1\" is a combination; a buzzer "
                                          "key is a single key";
        QTest::newRow("twice") << "1,2,1,4" << QList<int>{}
                               << "--buzzer-keys: \"1\" is named twice; each team needs a key of "
                                  "its own";
        // Duplicates are found by key code and not by spelling: q and Q clash, and the message
        // quotes the second one as it was typed.
        QTest::newRow("twice, in two cases") << "q,Q,1,2" << QList<int>{}
                                             << "--buzzer-keys: \"Q\" is named twice; each team "
                                                "needs a key of its own";
    }
    void parsing() {
        QFETCH(QString, list);
        QFETCH(QList<int>, keys);
        const BuzzerKeyList parsed = parseBuzzerKeys(list);
        QTEST(parsed.error, "error");
        // The keys are compared only when parsing succeeds; what the list holds beside an error is
        // not fixed by this test.
        if (parsed.error.isEmpty())
            QCOMPARE(QList<int>(parsed.keys.begin(), parsed.keys.end()), keys);
    }

    // A key typed into the focused edit box of the main window or of another window, through the
    // window system (as a keyboard does) or straight to the box.
    void taking_data() {
        QTest::addColumn<bool>("applies");
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<bool>("throughWindow");
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<int>>("buzzes");
        QTest::addColumn<QString>("typed");
        // The expected team is the key's place in the list given to BuzzerKeys in taking(),
        // counted from 1: Key_3 is third, so team 3, and Key_Z is fourth, so team 4.
        QTest::newRow("taken from the main window")
            << true << true << true << int(Qt::Key_3) << QList<int>{3} << "";
        QTest::newRow("taken from its focused box")
            << true << true << false << int(Qt::Key_3) << QList<int>{3} << "";
        QTest::newRow("letter key taken")
            << true << true << true << int(Qt::Key_Z) << QList<int>{4} << "";
        QTest::newRow("other keys reach the box")
            << true << true << true << int(Qt::Key_5) << QList<int>{} << "5";
        QTest::newRow("typed where buzzing does not apply")
            << false << true << true << int(Qt::Key_3) << QList<int>{} << "3";
        QTest::newRow("typed in another window")
            << true << false << true << int(Qt::Key_3) << QList<int>{} << "3";
        QTest::newRow("typed in another window's box")
            << true << false << false << int(Qt::Key_3) << QList<int>{} << "3";
    }
    void taking() {
        QFETCH(bool, applies);
        QFETCH(bool, mainWindow);
        QFETCH(bool, throughWindow);
        QFETCH(int, key);
        TypingWindow main(QStringLiteral("main"));
        TypingWindow other(QStringLiteral("other"));
        // The condition captures applies by reference and is a callback, so BuzzerKeys can ask it
        // at the time of a press instead of fixing the answer when it is built.
        BuzzerKeys keys({Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_Z}, [&] { return applies; });
        keys.takeKeysIn(&main.window);
        qApp->installEventFilter(&keys);
        QList<int> buzzes;
        // The signal also carries the time of the press; Qt lets a slot take fewer arguments, so
        // only the team is kept.
        connect(&keys, &BuzzerKeys::buzzed, this, [&](int team) { buzzes << team; });
        TypingWindow& typedIn = mainWindow ? main : other;
        QVERIFY(typedIn.showActive());
        const auto code = Qt::Key(key);
        // Codes of digit keys equal their ASCII characters, so char(Qt::Key_3) is '3'. Letter
        // codes equal the capitals, so Key_Z needs its lower-case character given by hand.
        const char text = key == Qt::Key_Z ? 'z' : char(key);
        if (throughWindow)
            QTest::keyClick(typedIn.window.windowHandle(), code, Qt::NoModifier);
        else
            QTest::keyClick(typedIn.box, text);
        // The whole list is compared, so a press counted twice on its way from the window to the
        // box would fail as {3, 3}.
        QTEST(buzzes, "buzzes");
        QTEST(typedIn.box->text(), "typed");
        qApp->removeEventFilter(&keys);
    }

    // No shortcut of the window fires on a buzzer key while it is taken, and one still does
    // elsewhere.
    void shortcutsKept() {
        TypingWindow main(QStringLiteral("main"));
        bool applies = true;
        BuzzerKeys keys({Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}, [&] { return applies; });
        keys.takeKeysIn(&main.window);
        qApp->installEventFilter(&keys);
        QSignalSpy buzzed(&keys, &BuzzerKeys::buzzed);
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_2), &main.window);
        shortcut->setContext(Qt::WindowShortcut);
        QSignalSpy fired(shortcut, &QShortcut::activated);
        main.box->setEnabled(false); // the box would take a plain key before any shortcut
        QVERIFY(main.showActive());
        // Sent through the window, the route on which Qt tries shortcuts before it delivers the
        // press. A count of 0 for the shortcut therefore shows that the key was claimed before the
        // shortcut could act.
        QTest::keyClick(main.window.windowHandle(), Qt::Key_2);
        QCOMPARE(buzzed.count(), 1);
        QCOMPARE(fired.count(), 0);
        // The same filter stays installed and only the variable changes. The counts are running
        // totals: buzzed stays at 1 from the first press, while fired goes from 0 to 1.
        applies = false;
        QTest::keyClick(main.window.windowHandle(), Qt::Key_2);
        QCOMPARE(buzzed.count(), 1);
        QCOMPARE(fired.count(), 1);
        qApp->removeEventFilter(&keys);
    }

    // A held key repeats: one buzz, and nothing typed.
    void heldKeyBuzzesOnce() {
        TypingWindow main(QStringLiteral("main"));
        BuzzerKeys keys({Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}, [] { return true; });
        keys.takeKeysIn(&main.window);
        qApp->installEventFilter(&keys);
        QSignalSpy buzzed(&keys, &BuzzerKeys::buzzed);
        QVERIFY(main.showActive());
        // One real press, then three auto-repeats. All four carry the text "1", so a repeat that
        // was ignored as a buzz but not swallowed would show up in the box.
        for (const bool repeat : {false, true, true, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"),
                            repeat);
            QApplication::sendEvent(main.box, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QApplication::sendEvent(main.box, &release);
        QCOMPARE(buzzed.count(), 1);
        QCOMPARE(buzzed.at(0).at(0).toInt(), 1);
        QCOMPARE(main.box->text(), QString());
        qApp->removeEventFilter(&keys);
    }

    // The buzzer check sees every press of a team's key once, on any page, in the main window
    // and the join sheet's, and no other window's; the key still does what it did.
    void checked_data() {
        QTest::addColumn<bool>("applies");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("throughWindow");
        QTest::addColumn<QList<int>>("pressed");
        QTest::addColumn<QString>("typed");
        // The press is taken from the box, so nothing is typed, yet the check still reports it:
        // pressed does not depend on whether buzzing applies.
        QTest::newRow("buzzing") << true << "main" << true << QList<int>{3} << "";
        // Nothing takes the key here, so the event passes the application's filter for the window
        // and again for the box. It must still be reported once.
        QTest::newRow("another page") << false << "main" << true << QList<int>{3} << "3";
        QTest::newRow("another page, to its box")
            << false << "main" << false << QList<int>{3} << "3";
        // Buzzing applies, but the "3" is typed all the same: a window given to seeKeysIn() is
        // only watched, and its keys are never taken.
        QTest::newRow("the sheet's window") << true << "sheet" << true << QList<int>{3} << "3";
        QTest::newRow("a window of neither") << true << "other" << true << QList<int>{} << "3";
    }
    void checked() {
        QFETCH(bool, applies);
        QFETCH(QString, window);
        QFETCH(bool, throughWindow);
        TypingWindow main(QStringLiteral("main"));
        TypingWindow sheet(QStringLiteral("sheet"));
        TypingWindow other(QStringLiteral("other"));
        BuzzerKeys keys({Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}, [&] { return applies; });
        keys.takeKeysIn(&main.window);
        keys.seeKeysIn(&sheet.window);
        qApp->installEventFilter(&keys);
        QList<int> pressed;
        connect(&keys, &BuzzerKeys::pressed, this, [&](int team) { pressed << team; });
        TypingWindow& typedIn = window == "main" ? main : window == "sheet" ? sheet : other;
        QVERIFY(typedIn.showActive());
        if (throughWindow)
            QTest::keyClick(typedIn.window.windowHandle(), Qt::Key_3, Qt::NoModifier);
        else
            QTest::keyClick(typedIn.box, '3');
        QTEST(pressed, "pressed");
        QTEST(typedIn.box->text(), "typed");
        // Read after the click's release, so the line has no mark of a stuck key.
        QCOMPARE(keys.deviceLine(3), QStringLiteral("tecla 3"));
        qApp->removeEventFilter(&keys);
    }

    // A key that repeats or stays down over 2 s is flagged on its line until it is let go; one
    // let go in time is not.
    void stuck_data() {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<QString>("whileHeld");
        // A repeat is enough by itself: the line is flagged with no waiting at all.
        QTest::newRow("repeating") << true << 0 << "tecla F7 — tecla presa?";
        QTest::newRow("held for 2.5 s") << false << 2500 << "tecla F7 — tecla presa?";
        QTest::newRow("let go after 1.5 s") << false << 1500 << "tecla F7";
    }
    void stuck() {
        QFETCH(bool, repeat);
        QFETCH(int, heldMs);
        TypingWindow main(QStringLiteral("main"));
        // The condition is false throughout, so stuck keys are flagged even where buzzing does not
        // apply.
        BuzzerKeys keys({Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}, [] { return false; });
        keys.takeKeysIn(&main.window);
        qApp->installEventFilter(&keys);
        QList<QString> lines;
        // Keeps the line as it reads at each change, so the list stays empty if the flag never
        // went up.
        connect(&keys, &BuzzerKeys::stuckChanged, this,
                [&](int team) { lines << keys.deviceLine(team); });
        QVERIFY(main.showActive());
        ulong stamp = 1000;
        const auto send = [&](QEvent::Type type, bool autoRepeat) {
            QKeyEvent key(type, Qt::Key_F7, Qt::NoModifier, QString(), autoRepeat);
            // Stamps advance 30 ms per event whatever the real wait: a press at 1030 held for 2.5
            // s is released at 1060. The flag must therefore come from time passing, not from the
            // difference between stamps.
            key.setTimestamp(stamp += 30);
            QApplication::sendEvent(main.box, &key);
        };
        send(QEvent::KeyPress, false);
        if (repeat) {
            // A window system may report auto-repeat as release and press pairs, both marked as
            // repeats. Such a release does not mean that the key was let go, so the flag has to
            // survive it.
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        // qWait keeps the event loop running, which the flag needs: no further key event arrives
        // in the 2.5 s row to raise it.
        QTest::qWait(heldMs);
        QTEST(keys.deviceLine(3), "whileHeld");
        QCOMPARE(keys.deviceLine(1), QStringLiteral("tecla F5"));
        send(QEvent::KeyRelease, false);
        QCOMPARE(keys.deviceLine(3), QStringLiteral("tecla F7"));
        // Nothing flags it later, once it is up.
        QTest::qWait(std::max(0, 2200 - heldMs));
        // The waits add up to at least 2.2 s since the press: 0 + 2200, 1500 + 700, 2500 + 0. A
        // timer left running after the release would have flagged the key by now.
        QCOMPARE(keys.deviceLine(3), QStringLiteral("tecla F7"));
        // Only the key let go after 1.5 s may pass without a change being signalled; the other two
        // rows must have signalled at least one.
        QCOMPARE(lines.isEmpty(), heldMs == 1500);
        qApp->removeEventFilter(&keys);
    }
};

QTEST_MAIN(TestBuzzerKeys)
#include "test_buzzer_keys.moc"
