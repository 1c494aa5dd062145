// A phone's press up to the host's repainted window, on loopback and the offscreen platform: a
// phone joins team 3 through its join address (a WebSocket, answering the server's pings as the
// page does), and each press goes from the socket through the server's thread, the fair race's
// hold and the buzz lock to the window's red frame. Each press is on a question of its own: the
// tile chosen, the press sent, back to the board. The figure holds the hold (the phone's own
// worst one-way delay, on loopback well under a millisecond).
//
//   bench_phone_press [presses]
#include "phone_bench.h"
#include "support/fixture.h"

#include "app/main_window.h"
#include "app/phone_link.h"
#include "views/ids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTest>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int presses = argc > 1 ? std::max(4, atoi(argv[1])) : 200;

    Fixture f;
    f.writeSampleBanks();
    f.start();
    PhoneLink link(f.window(), CommandLine::Phones{QStringLiteral("127.0.0.1"), 0});
    link.start();
    if (!waitFor([&] { return link.joinAddresses().size() == 4; }, 10000)) {
        std::fprintf(stderr, "bench_phone_press: the phones' server does not listen\n");
        return 1;
    }
    const QNetworkRequest request = phoneSocketRequest(QUrl(link.joinAddresses().at(2)));

    // The page's clock, from its load; pings answered as the page answers them.
    QElapsedTimer pageClock;
    pageClock.start();
    const auto pageMs = [&] { return double(pageClock.nsecsElapsed()) / 1e6; };
    QWebSocket phone;
    QObject::connect(&phone, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.value(QLatin1String("t")).toString() == QLatin1String("ping")) {
            const QJsonObject pong{{QStringLiteral("t"), QStringLiteral("pong")},
                                   {QStringLiteral("s"), message.value(QLatin1String("s"))},
                                   {QStringLiteral("c"), pageMs()}};
            phone.sendTextMessage(
                QString::fromUtf8(QJsonDocument(pong).toJson(QJsonDocument::Compact)));
        }
    });
    phone.open(request);
    if (!waitFor([&] { return phone.state() == QAbstractSocket::ConnectedState; }, 10000)) {
        std::fprintf(stderr, "bench_phone_press: the phone did not join: %s\n",
                     qPrintable(phone.errorString()));
        return 1;
    }
    // A few pings first, so that the phone's clock is known as during a show.
    waitFor([] { return false; }, 3500);

    f.click(ids::IntroArtwork);
    f.click(ids::menuPhase(1));
    std::vector<double> times;
    int missed = 0;
    for (int i = 0; i < presses; ++i) {
        const int n = i % 16;
        if (i > 0 && n == 0) {
            f.click(ids::PhaseOneTitle);
            f.click(ids::menuPhase(1));
        }
        f.click(ids::tile(1, n / 4 + 1, n % 4 + 1));
        // A phone may send 20 messages a second: its presses come no faster than a hand's.
        waitFor([] { return false; }, 150);
        const QJsonObject press{{QStringLiteral("t"), QStringLiteral("press")},
                                {QStringLiteral("c"), pageMs()}};
        const auto start = std::chrono::steady_clock::now();
        phone.sendTextMessage(
            QString::fromUtf8(QJsonDocument(press).toJson(QJsonDocument::Compact)));
        phone.flush();
        if (!waitFor([&] { return f.window().scores().selected() == 3; }, 2000)) {
            ++missed;
        } else {
            QCoreApplication::sendPostedEvents(&f.window(), QEvent::UpdateRequest);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        f.click(ids::QuestionTitle);
    }
    if (times.empty()) {
        std::fprintf(stderr, "bench_phone_press: no press chose its team\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("phone press to the repainted window on loopback, %d presses: median %.2f ms, "
                "worst %.2f ms (goal: under 16 ms plus the hold); presses that chose no team: "
                "%d\n",
                presses, times[times.size() / 2], times.back(), missed);
    return missed == 0 ? 0 : 1;
}
