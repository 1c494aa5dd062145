// The widget kit on its own: the failure report, JPEG decoding, pictures that are missing, labels
// that show markup as text, the click rules, the page stack and the timer.
#include "base/failure.h"
#include "widgets/click_detector.h"
#include "widgets/failure_report.h"
#include "widgets/jpeg.h"
#include "widgets/label.h"
#include "widgets/page_stack.h"
#include "widgets/picture.h"
#include "widgets/timer.h"
#include "widgets/window_frame.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

QByteArray smallJpeg() {
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QString failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return {};
}

} // namespace

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void fullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "abc"
                                << "abc.";
        QTest::newRow("colon") << "x:"
                               << "x:.";
        QTest::newRow("question mark") << "a?"
                                       << "a?.";
        QTest::newRow("digit") << "9"
                               << "9.";
        QTest::newRow("full stop") << "a."
                                   << "a.";
        QTest::newRow("parenthesis") << "a)"
                                     << "a)";
        QTest::newRow("exclamation") << "a!"
                                     << "a!";
        QTest::newRow("space") << "a "
                               << "a ";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fullStop() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(zw::withFullStop(message), shown);
    }

    void guardedHandlerStopsAtTheFailureAndReports() {
        QStringList reported;
        zw::setFailureReporter([&](const QString& m) { reported << m; });
        int steps = 0;
        auto handler = zw::guarded([&] {
            ++steps;
            throw Failure(QStringLiteral("'abc' is not a valid integer value"));
            ++steps; // never reached
        });
        handler();
        handler();
        zw::setFailureReporter({});
        QCOMPARE(steps, 2);
        QCOMPARE(reported, QStringList(2, QStringLiteral("'abc' is not a valid integer value")));
    }

    void jpegDecodes() {
        const QImage image = zw::decodeJpeg(smallJpeg());
        QCOMPARE(image.size(), QSize(32, 24));
        const QColor c = image.pixelColor(10, 10);
        QVERIFY(qAbs(c.red() - 200) < 12 && qAbs(c.green() - 40) < 12 && qAbs(c.blue() - 90) < 12);
    }

    void damagedJpegIsAFailure_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = smallJpeg();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a jpeg") << QByteArray("GIF89a not a picture at all");
        QTest::newRow("header only") << good.left(20);
        QTest::newRow("cut in half") << good.left(good.size() / 2);
        QTest::newRow("no end marker") << good.left(good.size() - 2);
        QByteArray scrambled = good;
        for (qsizetype i = 2; i < scrambled.size(); i += 7)
            scrambled[i] = char(0xFF);
        QTest::newRow("scrambled") << scrambled;
    }
    void damagedJpegIsAFailure() {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(Failure, zw::decodeJpeg(bytes));
    }

    // A picture that cannot be decoded ahead fails, each time it is asked for, as one decoded
    // when asked for does.
    void pictureDecodedAheadFails() {
        const QString ahead = QStringLiteral(":/assets/none.jpg");
        const QString asked = QStringLiteral(":/assets/nothing.jpg");
        zw::decodeEmbeddedPicturesAhead({ahead});
        for (int time = 1; time <= 2; ++time) {
            QCOMPARE(failureOf([&] { zw::embeddedPicture(ahead); }),
                     QStringLiteral("Picture :/assets/none.jpg is missing"));
            QCOMPARE(failureOf([&] { zw::embeddedPicture(asked); }),
                     QStringLiteral("Picture :/assets/nothing.jpg is missing"));
        }
    }

    void labelShowsMarkupAsText() {
        zw::Label label(nullptr, QStringLiteral("l"), QStringLiteral("<b>x</b>"));
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.text(), QStringLiteral("<b>x</b>"));
        // Shown literally, the tags take room; read as markup only the x would.
        zw::Label plain(nullptr, QStringLiteral("p"), QStringLiteral("x"));
        QVERIFY(label.width() > 3 * plain.width());
    }

    void doubleClickIsOneClickThenTheDoubleClick() {
        zw::Picture picture(nullptr, QStringLiteral("hot"));
        picture.resize(40, 40);
        QStringList events;
        connect(&picture, &zw::Picture::clicked, [&] { events << "click"; });
        connect(&picture, &zw::Picture::doubleClicked, [&] { events << "double"; });
        const QPoint at(20, 20);
        QTest::mousePress(&picture, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&picture, Qt::LeftButton, {}, at);
        QTest::mouseDClick(&picture, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&picture, Qt::LeftButton, {}, at);
        QCOMPARE(events, (QStringList{"click", "double"}));
        // A release outside the widget is no click.
        QTest::mousePress(&picture, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&picture, Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(events.size(), 2);
    }

    void pageStackShowsOnePage() {
        zw::PageStack book(nullptr, QStringLiteral("book"));
        QWidget* pages[3];
        for (int i = 0; i < 3; ++i) {
            pages[i] = new QWidget;
            pages[i]->setObjectName(QStringLiteral("page%1").arg(i));
            book.addWidget(pages[i]);
        }
        QSignalSpy changes(&book, &QStackedWidget::currentChanged);
        book.setCurrentWidget(pages[2]);
        QCOMPARE(book.currentName(), QStringLiteral("page2"));
        book.setCurrentWidget(pages[2]); // already shown
        book.setCurrentWidget(pages[1]);
        QCOMPARE(book.currentName(), QStringLiteral("page1"));
        QCOMPARE(changes.count(), 2);
    }

    // Each countdown is compared with a reference timer of its own kind started beside it: the
    // event loop fires due timers in the order of their deadlines, however late it gets to them,
    // so the order of the ticks holds on a busy machine as on an idle one.
    void timerSemantics() {
        zw::Timer timer(nullptr, QStringLiteral("t"), 1000);
        QStringList ticks;
        connect(&timer, &zw::Timer::timeout, this, [&] { ticks << QStringLiteral("timer"); });
        const auto reference = [&](const QString& name, int intervalMs) {
            auto* single = new QTimer(&timer);
            single->setTimerType(Qt::PreciseTimer);
            single->setSingleShot(true);
            connect(single, &QTimer::timeout, this, [&ticks, name] { ticks << name; });
            single->start(intervalMs);
        };
        const auto firstOf = [&](const QString& name) { return ticks.indexOf(name); };

        // Enabling again and setting the same interval must not restart the countdown: it ends
        // before a countdown of the same length started after it.
        timer.setActive(true);
        QTest::qWait(500);
        ticks.clear();
        reference(QStringLiteral("same length, later"), 1000);
        timer.setActive(true);
        timer.setInterval(1000);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.contains(QStringLiteral("same length, later")), 20000);
        QCOMPARE(ticks.first(), QStringLiteral("timer"));

        // A new interval restarts the countdown from that moment: right after a tick, the new
        // 50 ms end after a 50 ms countdown started just before and before a 500 ms one started
        // just after (the old countdown would have run on for a second).
        bool restarted = false;
        connect(&timer, &zw::Timer::timeout, this, [&] {
            if (restarted)
                return;
            restarted = true;
            ticks.clear();
            reference(QStringLiteral("50 ms, before"), 50);
            timer.setInterval(50);
            reference(QStringLiteral("500 ms, after"), 500);
        });
        QTRY_VERIFY_WITH_TIMEOUT(ticks.contains(QStringLiteral("500 ms, after")), 20000);
        QCOMPARE(timer.interval(), 50);
        QVERIFY2(firstOf(QStringLiteral("50 ms, before")) < firstOf(QStringLiteral("timer")),
                 qPrintable(ticks.join(QStringLiteral(", "))));
        QVERIFY2(firstOf(QStringLiteral("timer")) < firstOf(QStringLiteral("500 ms, after")),
                 qPrintable(ticks.join(QStringLiteral(", "))));

        // Disabled, it ticks no more: not before a 200 ms countdown that would outlast four of
        // its ticks.
        timer.setActive(false);
        ticks.clear();
        reference(QStringLiteral("200 ms"), 200);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.contains(QStringLiteral("200 ms")), 20000);
        QCOMPARE(ticks, QStringList{QStringLiteral("200 ms")});
    }

    // The notes a window's title carries for the host, added and taken away again.
    void titleNotes_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("after");
        QTest::newRow("the only note") << QString::fromUtf8("Zendrilo — sem cópia de segurança")
                                       << QString::fromUtf8("sem cópia de segurança") << "Zendrilo";
        QTest::newRow("the second note")
            << QString::fromUtf8("Zendrilo — sem som, sem cópia de segurança")
            << QString::fromUtf8("sem cópia de segurança")
            << QString::fromUtf8("Zendrilo — sem som");
        QTest::newRow("the first note")
            << QString::fromUtf8("Zendrilo — sem som, cópia de segurança atrasada")
            << QString::fromUtf8("sem som")
            << QString::fromUtf8("Zendrilo — cópia de segurança atrasada");
        QTest::newRow("a note not there") << QString::fromUtf8("Zendrilo — sem som")
                                          << QString::fromUtf8("sem cópia de segurança")
                                          << QString::fromUtf8("Zendrilo — sem som");
    }
    void titleNotes() {
        QFETCH(QString, title);
        QFETCH(QString, removed);
        QWidget window;
        window.setWindowTitle(title);
        QCOMPARE(zw::hasTitleNote(window, removed),
                 title.endsWith(removed) || title.contains(removed + ", "));
        zw::removeTitleNote(window, removed);
        QTEST(window.windowTitle(), "after");
        QVERIFY(!zw::hasTitleNote(window, removed));
        zw::addTitleNote(window, removed);
        QVERIFY(zw::hasTitleNote(window, removed));
    }
};

QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
