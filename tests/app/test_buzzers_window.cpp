// The teams' buzzers in the real main window: a buzz on a question chooses its team as the click
// on its picture does (the red frame, an undo step), later buzzes are ignored; during the phase II
// steal the first team's frame blinks red, a screen reader is told, and nothing is paid until the
// host clicks; on the final page nothing buzzes.
#include "app/buzzer_keys.h"
#include "app/main_window.h"
#include "support/fixture.h"
#include "views/audience_screen.h"
#include "views/ids.h"
#include "widgets/shape.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace {

QColor frameColour(Fixture& f, int team) {
    return f.widget<zw::Shape>(ids::teamFrame(team))->penColor();
}

QString readName(Fixture& f, const QString& widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(f.find(widget));
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Red pixels the audience sees in team 2's slot of the score panel: its frame, at the audience
// screen's scale.
int redInSlotTwo(AudienceScreen* audience) {
    const QImage frame = audience->frame();
    const double scale = frame.width() / 792.0;
    const QRect slot(int((1 + 30 + 192) * scale), int((407 + 6) * scale), int(157 * scale),
                     int(93 * scale));
    int red = 0;
    for (int y = slot.top(); y <= slot.bottom(); ++y)
        for (int x = slot.left(); x <= slot.right(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return red;
}

const QColor Red(0xFF, 0, 0);
const QColor White(Qt::white);

} // namespace

class TestBuzzersWindow : public QObject {
    Q_OBJECT
private slots:
    void buzzChoosesTheTeamOnce() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(ids::IntroArtwork);
        f.click(ids::menuPhase(1));
        QVERIFY(!f.window().buzzing()); // the board: nothing buzzes
        f.window().buzz(3, steadyNowNs());
        QCOMPARE(frameColour(f, 3), White);

        f.click(ids::tile(1, 1, 1));
        QVERIFY(f.window().buzzing());
        f.window().buzz(3, steadyNowNs());
        QCOMPARE(frameColour(f, 3), Red);
        QCOMPARE(f.sound.played.filter(QStringLiteral("campainha.wav")).size(), 1);
        f.window().buzz(1, steadyNowNs());
        QCOMPARE(frameColour(f, 1), White);
        QCOMPARE(frameColour(f, 3), Red);
        QCOMPARE(f.sound.played.filter(QStringLiteral("campainha.wav")).size(), 1);

        // The buzz was a step: undo takes the choice back, and the question is open to all.
        QTest::keyClick(&f.window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(frameColour(f, 3), White);
        QCOMPARE(readName(f, ids::Announcement), QStringLiteral("Desfeito: escolha de Melko"));
        f.window().buzz(1, steadyNowNs());
        QCOMPARE(frameColour(f, 1), Red);

        // Team 1 answers wrong (the key is B): the others buzz again, team 1 no more.
        f.click(ids::answer(0));
        f.window().buzz(1, steadyNowNs());
        QCOMPARE(f.sound.played.filter(QStringLiteral("campainha.wav")).size(), 2);
        f.window().buzz(2, steadyNowNs());
        QCOMPARE(frameColour(f, 2), Red);
        QCOMPARE(f.sound.played.filter(QStringLiteral("campainha.wav")).size(), 3);

        // Back on the board, then the final: no buzz counts.
        f.click(ids::QuestionTitle);
        QVERIFY(!f.window().buzzing());
        f.window().buzz(4, steadyNowNs());
        QCOMPARE(frameColour(f, 4), White);
        QCOMPARE(f.sound.played.filter(QStringLiteral("campainha.wav")).size(), 3);
    }

    // A press that reaches the window just after a later one (another way, read later) takes
    // its place: its team is chosen, the buzz heard once, and undo takes back its choice alone.
    void anEarlierPressTakesThePlace() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(ids::IntroArtwork);
        f.click(ids::menuPhase(1));
        f.click(ids::tile(1, 1, 1));
        const qint64 now = steadyNowNs();
        f.window().buzz(3, now);
        f.window().buzz(2, now - 2000000);
        QCOMPARE(frameColour(f, 2), Red);
        QCOMPARE(frameColour(f, 3), White);
        QCOMPARE(f.sound.played.filter(QStringLiteral("campainha.wav")).size(), 1);
        QTest::keyClick(&f.window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(readName(f, ids::Announcement), QStringLiteral("Desfeito: escolha de Quenda"));
        QCOMPARE(frameColour(f, 2), White);
        QCOMPARE(frameColour(f, 3), White);
    }

    // A buzzer box's key carries the window system's stamp (the monotonic clock's ms): a key
    // pressed before a controller's press that arrived first wins; a stamp of another clock is
    // taken as the moment the key arrived.
    void aKeyGoesByItsOwnStamp_data() {
        QTest::addColumn<qint64>("keyAgoMs"); // before the key arrives; -1 for another clock
        QTest::addColumn<int>("chosen");      // the team whose frame turns red
        QTest::newRow("pressed 3 ms before the controller's press") << qint64(3) << 1;
        QTest::newRow("stamped by another clock") << qint64(-1) << 3;
    }
    void aKeyGoesByItsOwnStamp() {
        QFETCH(qint64, keyAgoMs);
        QFETCH(int, chosen);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        BuzzerKeys keys({Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4},
                        [&f] { return f.window().buzzing(); });
        keys.takeKeysIn(&f.window());
        qApp->installEventFilter(&keys);
        connect(&keys, &BuzzerKeys::buzzed, &f.window(),
                [&f](int team, qint64 at) { f.window().buzz(team, at, BuzzSource::Key); });
        f.click(ids::IntroArtwork);
        f.click(ids::menuPhase(1));
        f.click(ids::tile(1, 1, 1));
        const qint64 now = steadyNowNs();
        f.window().buzz(3, now - 1000000);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        key.setTimestamp(keyAgoMs < 0 ? 12345 : ulong(quint32(now / 1000000 - keyAgoMs)));
        QApplication::sendEvent(&f.window(), &key);
        QCOMPARE(frameColour(f, chosen), Red);
        QCOMPARE(frameColour(f, chosen == 1 ? 3 : 1), White);
    }

    void stealShowsTheFirstWithoutPaying() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(ids::IntroArtwork);
        f.click(ids::menuPhase(2));
        f.click(ids::tile(2, 1, 1));
        f.window().buzz(1, steadyNowNs());
        f.click(ids::answer(0)); // wrong: the steal opens
        const QStringList scores = {f.score(1), f.score(2), f.score(3), f.score(4)};
        AudienceScreen* audience = f.window().openAudienceScreen();
        QVERIFY(QTest::qWaitForWindowExposed(audience));
        QCoreApplication::processEvents();
        const int redBefore = redInSlotTwo(audience);
        f.window().buzz(2, steadyNowNs());
        QCOMPARE(frameColour(f, 2), Red);
        // The room sees it too.
        QTRY_VERIFY_WITH_TIMEOUT(redInSlotTwo(audience) > redBefore + 200, 1000);
        QCOMPARE((QStringList{f.score(1), f.score(2), f.score(3), f.score(4)}), scores);
        QCOMPARE(readName(f, ids::Announcement), QStringLiteral("Quenda primeiro"));
        QCOMPARE(readName(f, ids::teamPicture(2)), QStringLiteral("Quenda primeiro"));
        // It blinks: white, then red again.
        QTRY_COMPARE_WITH_TIMEOUT(frameColour(f, 2), White, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(frameColour(f, 2), Red, 1000);
        // Team 3's buzz after it changes nothing.
        f.window().buzz(3, steadyNowNs());
        QCOMPARE(frameColour(f, 3), White);

        // The host's click decides: team 2 takes the points, and the blinking stops.
        f.click(ids::teamPicture(2));
        QVERIFY(f.score(2) != scores[1]);
        QCOMPARE(readName(f, ids::teamPicture(2)), QStringLiteral("Quenda, selecionado"));
        const QColor settled = frameColour(f, 2);
        QTest::qWait(600);
        QCOMPARE(frameColour(f, 2), settled);
    }
};

QTEST_MAIN(TestBuzzersWindow)
#include "test_buzzers_window.moc"
