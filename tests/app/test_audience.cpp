#include "app/main_window.h"
#include "support/fixture.h"
#include "views/audience_screen.h"
#include "views/ids.h"
#include "widgets/jpeg.h"
#include "widgets/picture.h"
#include "widgets/window_frame.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <qpa/qplatformnativeinterface.h>

namespace {

// The offscreen platform's screens: the host's laptop and the projector beside it.
QJsonObject screenEntry(const QString& name, const QRect& geometry) {
    return QJsonObject{{"name", name},
                       {"x", geometry.x()},
                       {"y", geometry.y()},
                       {"width", geometry.width()},
                       {"height", geometry.height()},
                       {"logicalDpi", 96},
                       {"logicalBaseDpi", 96},
                       {"dpr", 1}};
}

const QRect laptop(0, 0, 1280, 1024);
const QRect projector(1280, 0, 1920, 1080);

QJsonObject screens(const QList<QRect>& geometries) {
    QJsonArray list;
    for (int i = 0; i < geometries.size(); ++i)
        list.append(screenEntry(QStringLiteral("screen%1").arg(i), geometries.at(i)));
    return QJsonObject{{"screens", list}};
}

// Plugs and unplugs the offscreen platform's screens at run time (its own call, as Qt 6.4's
// offscreen plugin offers it: the new list of screens and the platform's native interface).
void setScreens(const QList<QRect>& geometries) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    using SetConfiguration = void (*)(QJsonObject, QPlatformNativeInterface*);
    auto set = reinterpret_cast<SetConfiguration>(
        native->nativeResourceForIntegration(QByteArrayLiteral("setConfiguration")));
    if (!set)
        QFAIL("the offscreen platform cannot change its screens");
    set(screens(geometries), native);
}

// Counts the audience screen's repaints and keeps what they painted.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// The largest difference of one channel between two pictures of the same size, and how many
// pixels differ by more than `tolerance` in some channel.
std::pair<int, int> pixelDifference(const QImage& a, const QImage& b, int tolerance) {
    const QImage p = a.convertToFormat(QImage::Format_RGB32);
    const QImage q = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0, count = 0;
    for (int y = 0; y < p.height(); ++y) {
        const auto* u = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        const auto* v = reinterpret_cast<const QRgb*>(q.constScanLine(y));
        for (int x = 0; x < p.width(); ++x) {
            const int d =
                std::max({qAbs(qRed(u[x]) - qRed(v[x])), qAbs(qGreen(u[x]) - qGreen(v[x])),
                          qAbs(qBlue(u[x]) - qBlue(v[x]))});
            largest = std::max(largest, d);
            count += d > tolerance;
        }
    }
    return {largest, count};
}

QImage audiencePicture(AudienceScreen* audience) {
    return audience->grab(audience->frameRect()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage hostPicture(Fixture& f) {
    return f.find(ids::ContestArea)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The mean difference per channel between two pictures, the larger brought to the smaller's size.
double meanDifference(const QImage& large, const QImage& small) {
    const QImage a = large.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x)
            sum += qAbs(qRed(p[x]) - qRed(q[x])) + qAbs(qGreen(p[x]) - qGreen(q[x])) +
                   qAbs(qBlue(p[x]) - qBlue(q[x]));
    }
    return double(sum) / (3.0 * small.width() * small.height());
}

// The audience screen has repainted after the host's action.
bool repainted(PaintCounter& counter, int before) {
    return QTest::qWaitFor([&] { return counter.paints > before; }, 1000);
}

// A picture widget drawn through a painter enlarged by `scale`, as the audience screen draws the
// contest area.
QImage drawnAt(zw::Picture& picture, qreal scale) {
    QImage image((QSizeF(picture.size()) * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    picture.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A picture brought to `size`, smoothly.
QImage fitted(const QImage& picture, const QSize& size) {
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

AudienceScreen* openOnMenu(Fixture& f) {
    f.writeSampleBanks();
    f.start();
    f.click(ids::IntroArtwork);
    AudienceScreen* audience = f.window().openAudienceScreen();
    if (!QTest::qWaitForWindowExposed(audience))
        throw std::runtime_error("the audience screen was not shown");
    return audience;
}

} // namespace

class TestAudience : public QObject {
    Q_OBJECT
private slots:
    void init() { setScreens({laptop, projector}); }

    // The host's steps through a contest, and after each the audience sees what the host sees.
    void followsTheHost() {
        Fixture f;
        AudienceScreen* audience = openOnMenu(f);
        PaintCounter counter(audience);
        QVERIFY(audience->isFullScreen());
        QCOMPARE(audience->frameRect(), QRect(204, 0, 1511, 1080));

        const QList<std::pair<const char*, std::function<void()>>> steps = {
            {"menu", [] {}},
            {"board", [&] { f.click("Label6"); }},
            {"question", [&] { f.click("f1t2b4"); }},
            {"answer", [&] { f.click("perguntacap"); }},
            {"tile greyed", [&] { f.click("Label18"); }},
            {"scores",
             [&] {
                 f.editScores({"10", "200", "-30", "4000"});
             }},
        };
        QImage previous;
        for (const auto& [name, act] : steps) {
            const int before = counter.paints;
            act();
            if (!previous.isNull())
                QVERIFY2(repainted(counter, before), name);
            const QImage seen = audiencePicture(audience);
            const QImage host = hostPicture(f);
            const double difference = meanDifference(seen, host);
            QVERIFY2(difference < 6,
                     qPrintable(QStringLiteral("%1: %2").arg(name).arg(difference)));
            // The step changed the picture, so a picture left behind would be caught.
            if (!previous.isNull())
                QVERIFY2(meanDifference(previous, host) > 0.5, name);
            previous = seen;
        }
        // Nothing changes, nothing is drawn (once the repaint the test's own grab of the host
        // called for is done).
        QCoreApplication::processEvents();
        const int idle = counter.paints;
        QTest::qWait(300);
        QCOMPARE(counter.paints, idle);
    }

    // Undo and redo reach the room in the same frame as the host's window: the audience sees the
    // answer judged, then unjudged again, then judged again, and nothing else of it.
    void followsUndoAndRedo() {
        Fixture f;
        AudienceScreen* audience = openOnMenu(f);
        PaintCounter counter(audience);
        f.click(ids::menuPhase(1));
        f.click(ids::tile(1, 2, 4));
        f.click(ids::teamPicture(1));
        QCoreApplication::processEvents();
        const QImage before = audiencePicture(audience);
        f.click(ids::answer(0));
        QVERIFY(repainted(counter, counter.paints));
        const QImage judged = audiencePicture(audience);
        QVERIFY(meanDifference(judged, before) > 0.5);

        int paints = counter.paints;
        QTest::keyClick(&f.window(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(repainted(counter, paints));
        QVERIFY(meanDifference(audiencePicture(audience), hostPicture(f)) < 6);
        QCOMPARE(pixelDifference(audiencePicture(audience), before, 16).second, 0);

        paints = counter.paints;
        QTest::keyClick(&f.window(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(repainted(counter, paints));
        QCOMPARE(pixelDifference(audiencePicture(audience), judged, 16).second, 0);
    }

    // After each of the host's actions, the picture the audience screen has brought up to date
    // part by part is the one a full drawing of the contest area gives; where the action
    // changed only part of the host's window, only that part of the audience's is painted.
    void partialRepaintsMatchAFullOne() {
        Fixture f;
        AudienceScreen* audience = openOnMenu(f);
        PaintCounter counter(audience);
        const QRect whole = audience->rect();
        struct Step {
            const char* name;
            std::function<void()> act;
            bool inPlace; // the page stays, part of it changes
        };
        const QList<Step> steps = {
            {"board", [&] { f.click("Label6"); }, false},
            {"question", [&] { f.click("f1t2b4"); }, false},
            {"team chosen", [&] { f.click("Image2"); }, true},
            {"another team", [&] { f.click("Image3"); }, true},
            {"answer A", [&] { f.click("Acap"); }, true},
            {"answer C", [&] { f.click("Ccap"); }, true},
            {"answer D", [&] { f.click("Dcap"); }, true},
            {"tile greyed", [&] { f.click("Label18"); }, false},
            {"scores",
             [&] {
                 f.editScores({"10", "200", "-30", "4000"});
             },
             true},
            {"final", [&] { f.click("Label21"), f.click("Label13"); }, false},
            {"puzzle", [&] { f.click("Label34"), f.click("Label9"); }, false},
            {"letter scan",
             [&] {
                 f.type(ids::Guess, "A");
                 f.click(ids::Scan);
                 QTest::qWait(400);
             },
             true},
        };
        for (const Step& step : steps) {
            QCoreApplication::processEvents();
            const int before = counter.paints;
            counter.painted = QRegion();
            step.act();
            QVERIFY2(repainted(counter, before), step.name);
            QCoreApplication::processEvents();
            const auto [largest, count] =
                pixelDifference(audience->frame(), audience->freshFrame(), 16);
            QVERIFY2(count == 0 && largest <= 24,
                     qPrintable(QStringLiteral("%1: %2 pixels differ, by %3 at most")
                                    .arg(step.name)
                                    .arg(count)
                                    .arg(largest)));
            if (step.inPlace)
                QVERIFY2(!(QRegion(whole) - counter.painted).isEmpty(), step.name);
        }
    }

    // Drawn enlarged, a picture shows the artwork made at twice its size; at the window's own
    // size, the same pixels as ever.
    void picturesUseTheirLargeArtwork_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copied"); // shown as a copy of the stock's, as tiles are
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("large");
        for (const char* name : {"intro", "bpcinza", "team3"}) {
            for (const qreal scale : {1.0, 1.2, 1.25, 1.91, 2.0}) {
                for (const bool copied : {false, true}) {
                    QTest::addRow("%s at %.2f%s", name, scale, copied ? ", copied" : "")
                        << QString::fromLatin1(name) << copied << scale << (scale > 1.2);
                }
            }
        }
    }
    void picturesUseTheirLargeArtwork() {
        QFETCH(QString, name);
        QFETCH(bool, copied);
        QFETCH(qreal, scale);
        QFETCH(bool, large);
        const QString path = QStringLiteral(":/assets/%1.jpg").arg(name);
        const QImage small = zw::embeddedPicture(path);
        const QImage twice = zw::embeddedPicture(QStringLiteral(":/assets/%1@2x.jpg").arg(name));
        QCOMPARE(twice.size(), small.size() * 2);
        zw::Picture picture(nullptr, QStringLiteral("picture"));
        if (copied) {
            picture.resize(small.size());
            picture.showEmbedded(path);
        } else {
            picture.loadEmbedded(path);
        }
        const QImage drawn = drawnAt(picture, scale);
        if (scale == 1.0) {
            QCOMPARE(drawn, small.convertToFormat(QImage::Format_RGB32));
            return;
        }
        if (scale == 2.0) {
            QCOMPARE(drawn, twice.convertToFormat(QImage::Format_RGB32));
            return;
        }
        // Between the two sizes: which of the two it was drawn from.
        const double fromTwice = meanDifference(drawn, fitted(twice, drawn.size()));
        const double fromSmall = meanDifference(drawn, fitted(small, drawn.size()));
        QVERIFY2(large ? fromTwice < fromSmall : fromSmall < fromTwice,
                 qPrintable(QStringLiteral("from the 2x artwork %1, from the 1x %2")
                                .arg(fromTwice)
                                .arg(fromSmall)));
    }

    // The inspection page's bank texts are the host's alone.
    void keepsItsPictureDuringInspection() {
        Fixture f;
        AudienceScreen* audience = openOnMenu(f);
        PaintCounter counter(audience);
        const QImage menu = audiencePicture(audience);
        f.click(ids::OpenInspection);
        QCOMPARE(f.page(), ids::Inspection);
        QTest::qWait(100);
        QCOMPARE(audiencePicture(audience), menu);
        // Full screen on a screen of another size, it still shows the menu.
        audience->resize(1000, 700);
        QTest::qWait(50);
        const QImage kept = audiencePicture(audience);
        QVERIFY(meanDifference(menu, kept) < 1);
        QVERIFY(meanDifference(kept, hostPicture(f)) > 6);
        f.click(ids::InspectionOk);
        QCOMPARE(f.page(), ids::Menu);
        QVERIFY(repainted(counter, counter.paints));
        QVERIFY(meanDifference(audiencePicture(audience), hostPicture(f)) < 6);
    }

    void ignoresClicksAndKeys() {
        Fixture f;
        AudienceScreen* audience = openOnMenu(f);
        const qreal scale = audience->frameRect().width() / 792.0;
        // Where the menu's phase labels and the inspection figure are shown to the audience.
        for (const QString& name :
             {ids::menuPhase(1), ids::menuPhase(5), QString(ids::OpenInspection)}) {
            QWidget* w = f.find(name);
            const QPoint centre = w->mapTo(f.find(ids::ContestArea), w->rect().center());
            const QPoint shown =
                audience->frameRect().topLeft() + (QPointF(centre) * scale).toPoint();
            QTest::mouseClick(audience, Qt::LeftButton, {}, shown);
            QTest::mouseDClick(audience, Qt::LeftButton, {}, shown);
        }
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape, Qt::Key_F1, Qt::Key_1})
            QTest::keyClick(audience, key);
        QCOMPARE(f.page(), ids::Menu);
        QVERIFY(audience->isVisible());
        QVERIFY(audience->isFullScreen());
        QVERIFY(!zw::isFrameless(&f.window()));
    }

    // With the audience screen open the winner is announced from the host's window as it is.
    void announcesTheWinner_data() {
        QTest::addColumn<bool>("audienceOpen");
        QTest::addColumn<QString>("page");
        QTest::newRow("audience screen open") << true << "winner";
        QTest::newRow("audience screen closed") << false << "menu";
    }
    void announcesTheWinner() {
        QFETCH(bool, audienceOpen);
        QFETCH(QString, page);
        Fixture f;
        AudienceScreen* audience = openOnMenu(f);
        if (!audienceOpen)
            audience->close();
        f.editScores({"10", "200", "30", "40"});
        const QColor background = f.window().palette().color(QPalette::Window);
        QWidget* hotSpot = f.find(ids::Presentation);
        QTest::mouseDClick(hotSpot, Qt::LeftButton, {}, hotSpot->rect().center());
        QCOMPARE(f.page(), page);
        QCOMPARE(!f.find(ids::winnerPicture(2))->isHidden(), audienceOpen);
        QVERIFY(!zw::isFrameless(&f.window()));
        QCOMPARE(f.window().palette().color(QPalette::Window), background);
        QVERIFY(f.failures.isEmpty());
    }

    // A host's double click is a click, then the double click: with the audience screen open the
    // click must not turn the host's window black on the way to the announcement, while a click
    // alone still enters presentation mode.
    void aDoubleClickKeepsTheHostWindow() {
        Fixture f;
        openOnMenu(f);
        f.editScores({"10", "200", "30", "40"});
        const QColor background = f.window().palette().color(QPalette::Window);
        f.doubleClick(ids::Presentation);
        QCOMPARE(f.page(), ids::Winner);
        QVERIFY(!f.find(ids::winnerPicture(2))->isHidden());
        // Well past the double-click time: the click that began the double click stays dropped.
        QTest::qWait(2 * QApplication::doubleClickInterval() + 200);
        QVERIFY(!zw::isFrameless(&f.window()));
        QCOMPARE(f.window().palette().color(QPalette::Window), background);

        f.click(ids::Presentation);
        QTRY_VERIFY_WITH_TIMEOUT(zw::isFrameless(&f.window()), 10000);
        QCOMPARE(f.window().palette().color(QPalette::Window), QColor(Qt::black));
        QVERIFY(f.failures.isEmpty());
    }

    void closesWithTheHostWindow() {
        Fixture f;
        AudienceScreen* audience = openOnMenu(f);
        f.window().close();
        QVERIFY(!audience->isVisible());
    }

    void choosesItsScreen_data() {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<int>("hostScreen"); // where the host's window is
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("the screen beside the host's")
            << QList<QRect>{laptop, projector} << 0 << -1 << projector << true;
        QTest::newRow("screen 0 asked for")
            << QList<QRect>{laptop, projector} << 1 << 0 << laptop << true;
        QTest::newRow("a screen that is not there")
            << QList<QRect>{laptop, projector} << 0 << 5 << projector << true;
        // Below the host's window, centred on the laptop (796 x 570 with its frame).
        QTest::newRow("one screen: a window")
            << QList<QRect>{laptop} << 0 << -1 << QRect(0, 782, 800, 238) << false;
    }
    void choosesItsScreen() {
        QFETCH(QList<QRect>, screens);
        QFETCH(int, hostScreen);
        QFETCH(int, index);
        QFETCH(QRect, geometry);
        QFETCH(bool, fullScreen);
        setScreens(screens);
        Fixture f;
        f.start();
        if (hostScreen != 0) {
            f.window().move(screens.at(hostScreen).topLeft() + QPoint(100, 100));
            QTRY_COMPARE(f.window().screen(), QGuiApplication::screens().at(hostScreen));
        }
        AudienceScreen* audience = f.window().openAudienceScreen(index);
        QVERIFY(QTest::qWaitForWindowExposed(audience));
        QCOMPARE(audience->isFullScreen(), fullScreen);
        QCOMPARE(audience->size(), geometry.size());
        // A window of its own has the frame the platform gives it.
        QCOMPARE(fullScreen ? audience->pos() : audience->frameGeometry().topLeft(),
                 geometry.topLeft());
    }

    // Never over the host's window, which would then take no click: with no other screen, or
    // the host's own asked for, a window of its own on the host's screen, beside the host's.
    void leavesTheHostWindowUncovered_data() {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<int>("index");
        QTest::addColumn<QPoint>("hostAt");
        QTest::newRow("one screen") << QList<QRect>{laptop} << -1 << QPoint(240, 212);
        QTest::newRow("one screen, screen 0 asked for")
            << QList<QRect>{laptop} << 0 << QPoint(0, 0);
        QTest::newRow("the host's screen asked for beside a projector")
            << QList<QRect>{laptop, projector} << 0 << QPoint(240, 212);
        QTest::newRow("the host's window at the screen's right")
            << QList<QRect>{laptop} << 0 << QPoint(480, 300);
        QTest::newRow("a small screen the host's window fills")
            << QList<QRect>{QRect(0, 0, 800, 600)} << 0 << QPoint(0, 0);
    }
    void leavesTheHostWindowUncovered() {
        QFETCH(QList<QRect>, screens);
        QFETCH(int, index);
        QFETCH(QPoint, hostAt);
        setScreens(screens);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.window().move(hostAt);
        QTRY_COMPARE(f.window().frameGeometry().topLeft(), hostAt);
        AudienceScreen* audience = f.window().openAudienceScreen(index);
        QVERIFY(QTest::qWaitForWindowExposed(audience));
        QVERIFY(!audience->isFullScreen());
        QCOMPARE(audience->screen(), f.window().screen());
        const QRect host = f.window().frameGeometry();
        const QRect own = audience->frameGeometry();
        const QRect screen = f.window().screen()->geometry();
        if (host.width() + 240 > screen.width() && host.height() + 160 > screen.height()) {
            // No room beside it: behind it, the host's window the active one.
            QTRY_COMPARE(QApplication::activeWindow(), &f.window());
        } else {
            QVERIFY2(!own.intersects(host), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(own.x())
                                                           .arg(own.y())
                                                           .arg(own.width())
                                                           .arg(own.height())));
        }
        QVERIFY(screen.contains(own));
        // The host's window still acts.
        f.click(ids::IntroArtwork);
        QTRY_VERIFY(f.find(ids::menuPhase(1))->isVisible());
    }

    // The projector unplugged and plugged in again.
    void unpluggedAndPluggedIn() {
        Fixture f;
        AudienceScreen* audience = openOnMenu(f);
        QCOMPARE(audience->geometry(), projector);
        setScreens({laptop});
        QTRY_VERIFY(!audience->isFullScreen());
        QVERIFY(audience->isVisible());
        QCOMPARE(audience->screen(), QGuiApplication::primaryScreen());
        QVERIFY(laptop.contains(audience->geometry()));
        f.click(ids::menuPhase(1));
        QTRY_VERIFY(meanDifference(audiencePicture(audience), hostPicture(f)) < 6);

        setScreens({laptop, projector});
        QTRY_VERIFY(audience->isFullScreen());
        QCOMPARE(audience->geometry(), projector);
        f.click(ids::PhaseOneTitle);
        QTRY_VERIFY(meanDifference(audiencePicture(audience), hostPicture(f)) < 6);
    }
};

int main(int argc, char* argv[]) {
    // Two screens from the start, written where the offscreen platform reads them.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(screens({laptop, projector})).toJson()) < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestAudience test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_audience.moc"
