// The buzzer check on the join sheet (F2) in the real main window, with buzzer keys and game
// controllers: each team's key and controllers listed under it, a press lighting its team on any
// page without choosing it where nothing buzzes, and a key or button held down flagged until it
// is let go.
#include "app/buzzer_keys.h"
#include "app/host_keys.h"
#include "app/main_window.h"
#include "app/phone_link.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/join_sheet.h"
#include "widgets/shape.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

namespace {

const QColor Lit(0xFF, 0xD8, 0x00);
const QColor White(Qt::white);
const QColor Red(0xFF, 0, 0);

// The game controllers' plugin as the window sees it.
struct Controllers : BuzzerInput {
    void setBuzzing(bool) override {}
};

// The program as main.cpp makes it with --phones --buzzer-keys=1,2,3,4, the sheet up.
struct Checked {
    Fixture f;
    std::unique_ptr<BuzzerKeys> keys;
    std::unique_ptr<PhoneLink> link;

    Checked() {
        f.writeSampleBanks();
        f.start();
        keys = std::make_unique<BuzzerKeys>(
            std::array<int, 4>{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4},
            [this] { return f.window().buzzing(); });
        keys->takeKeysIn(&f.window());
        qApp->installEventFilter(keys.get());
        f.window().hostKeys().setTeamKeys(false);
        QObject::connect(keys.get(), &BuzzerKeys::buzzed, &f.window(), [this](int team, qint64 at) {
            f.window().buzz(team, at, BuzzSource::Key);
        });
        link = std::make_unique<PhoneLink>(f.window(), CommandLine::Phones{});
        link->setBuzzerKeys(keys.get());
    }
    ~Checked() { qApp->removeEventFilter(keys.get()); }

    JoinSheet& sheet() {
        if (!link->sheet() || !link->sheet()->isVisible())
            link->toggleSheet();
        link->sheet()->resize(JoinSheet::SheetSize);
        return *link->sheet();
    }
    // The corner of the team's column under the devices, where the light shows.
    QColor corner(int team) {
        return sheet().grab().toImage().pixelColor(200 * (team - 1) + 10, 580);
    }
    // What a screen reader reads of the sheet.
    QString read() {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&sheet());
        return face ? face->text(QAccessible::Description) : QStringLiteral("<no interface>");
    }
    QColor frame(int team) { return f.widget<zw::Shape>(ids::teamFrame(team))->penColor(); }
};

} // namespace

class TestBuzzerCheck : public QObject {
    Q_OBJECT
private slots:
    void listed() {
        Checked c;
        for (int team = 1; team <= 4; ++team)
            QCOMPARE(c.sheet().devices(team), QStringList{QStringLiteral("tecla %1").arg(team)});
        QVERIFY2(c.read().contains(QStringLiteral("Melko: 0 celulares, tecla 3")),
                 qPrintable(c.read()));
    }

    void lights_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("buzzes");
        QTest::newRow("the intro page") << QStringList{} << false;
        QTest::newRow("phase I's board")
            << QStringList{ids::IntroArtwork, ids::menuPhase(1)} << false;
        QTest::newRow("a question, where the key buzzes")
            << QStringList{ids::IntroArtwork, ids::menuPhase(1), ids::tile(1, 1, 1)} << true;
    }
    void lights() {
        QFETCH(QStringList, clicks);
        QFETCH(bool, buzzes);
        Checked c;
        for (const QString& name : clicks)
            c.f.click(name);
        QCOMPARE(c.corner(2), White);
        const QString page = c.f.page();
        QTest::keyClick(c.f.window().windowHandle(), Qt::Key_2);
        QVERIFY(c.sheet().lit(2));
        QCOMPARE(c.corner(2), Lit);
        QCOMPARE(c.corner(1), White);
        QCOMPARE(c.f.page(), page);
        QCOMPARE(c.frame(2), buzzes ? Red : White);
    }

    void heldKeyFlagged() {
        Checked c;
        QTest::keyPress(c.f.window().windowHandle(), Qt::Key_4);
        QTest::qWait(BuzzerKeys::StuckMs + 300);
        QCOMPARE(c.sheet().devices(4), QStringList{QStringLiteral("tecla 4 — tecla presa?")});
        QCOMPARE(c.sheet().devices(3), QStringList{QStringLiteral("tecla 3")});
        QVERIFY2(c.read().contains(QStringLiteral("Oxbrin: 0 celulares, tecla 4 — tecla presa?")),
                 qPrintable(c.read()));
        QTest::keyRelease(c.f.window().windowHandle(), Qt::Key_4);
        QCOMPARE(c.sheet().devices(4), QStringList{QStringLiteral("tecla 4")});
    }

    void controllers() {
        Checked c;
        Controllers pads;
        emit c.f.window().buzzersStarted(&pads);
        emit pads.devicesChanged({{"controle Pad 1"}, {}, {"controle Pad 2"}, {}});
        QCOMPARE(c.sheet().devices(1), (QStringList{"tecla 1", "controle Pad 1"}));
        QCOMPARE(c.sheet().devices(2), QStringList{"tecla 2"});
        QCOMPARE(c.sheet().devices(3), (QStringList{"tecla 3", "controle Pad 2"}));
        // Pressed on the intro page: its team lit, nothing chosen.
        emit pads.buzzed(3, steadyNowNs());
        QCOMPARE(c.corner(3), Lit);
        QCOMPARE(c.corner(1), White);
        QCOMPARE(c.frame(3), White);
        // Let go in time: no flag.
        emit pads.released(3);
        QTest::qWait(BuzzerKeys::StuckMs + 300);
        QCOMPARE(c.sheet().devices(3), (QStringList{"tecla 3", "controle Pad 2"}));
        // Held down: flagged until let go.
        emit pads.buzzed(3, steadyNowNs());
        QTest::qWait(BuzzerKeys::StuckMs + 300);
        QCOMPARE(c.sheet().devices(3), (QStringList{"tecla 3", "controle Pad 2 — tecla presa?"}));
        QCOMPARE(c.sheet().devices(1), (QStringList{"tecla 1", "controle Pad 1"}));
        QVERIFY2(c.read().contains(QStringLiteral("Melko: 0 celulares, tecla 3, controle Pad 2 — "
                                                  "tecla presa?")),
                 qPrintable(c.read()));
        emit pads.released(3);
        QCOMPARE(c.sheet().devices(3), (QStringList{"tecla 3", "controle Pad 2"}));
        // Unplugged: gone from the list.
        emit pads.devicesChanged({{"controle Pad 1"}, {}, {}, {}});
        QCOMPARE(c.sheet().devices(3), QStringList{"tecla 3"});
    }
};

QTEST_MAIN(TestBuzzerCheck)
#include "test_buzzer_check.moc"
