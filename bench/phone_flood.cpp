// The host's clicks while the phones' server is flooded, against the same clicks without, on
// loopback and the offscreen platform. The flood comes from a thread of its own, as another
// machine's would, and changes nothing of the contest: requests for a wrong token, heads over
// 8 KiB, and sockets of a team that send messages over 256 bytes as fast as they can (each
// closed by the server, and opened again at once). Blocks of clicks with and without the flood
// alternate, so that both meet the same load of the machine.
//
//   bench_phone_flood [clicks]
#include "phone_bench.h"
#include "support/fixture.h"

#include "app/main_window.h"
#include "app/phone_link.h"
#include "views/ids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double p99(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() * 99 / 100];
}

// The flood, on the thread it is moved to: while `on`, every connection it has is busy.
class Flood : public QObject {
public:
    Flood(const QUrl& teamAddress, std::atomic<bool>& on) : m_team(teamAddress), m_on(on) {}

    void begin() {
        for (int k = 0; k < 4; ++k)
            openSocket();
        for (int k = 0; k < 3; ++k)
            openRaw(k % 2 == 0);
    }
    qint64 sent() const { return m_sent; }

private:
    void openSocket() {
        auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        const QNetworkRequest request = phoneSocketRequest(m_team);
        const QString tooLong = QString(400, u'x');
        QObject::connect(socket, &QWebSocket::connected, socket, [this, socket, tooLong] {
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [this, socket, tooLong] {
                if (m_on)
                    for (int k = 0; k < 10; ++k, ++m_sent)
                        socket->sendTextMessage(tooLong);
            });
            timer->start(1);
        });
        QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            socket->deleteLater();
            QTimer::singleShot(m_on ? 0 : 50, this, [this] { openSocket(); });
        });
        socket->open(request);
    }

    // A request for a wrong token, or one whose head runs past 8 KiB, again and again.
    void openRaw(bool wrongToken) {
        auto* socket = new QTcpSocket(this);
        QObject::connect(socket, &QTcpSocket::connected, socket, [this, socket, wrongToken] {
            ++m_sent;
            if (wrongToken)
                socket->write(
                    "GET /j/00000000000000000000000000000000 HTTP/1.1\r\nHost: x\r\n\r\n");
            else
                socket->write("GET /j/x HTTP/1.1\r\nX: " + QByteArray(9000, 'a') + "\r\n\r\n");
        });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket, wrongToken] {
            socket->deleteLater();
            QTimer::singleShot(m_on ? 0 : 50, this, [this, wrongToken] { openRaw(wrongToken); });
        });
        QObject::connect(socket, &QTcpSocket::errorOccurred, this, [socket] { socket->abort(); });
        socket->connectToHost(m_team.host(), quint16(m_team.port()));
    }

    const QUrl m_team;
    std::atomic<bool>& m_on;
    std::atomic<qint64> m_sent{0};
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int clicks = argc > 1 ? std::max(40, atoi(argv[1])) : 400;

    Fixture f;
    f.writeSampleBanks();
    f.start();
    PhoneLink link(f.window(), CommandLine::Phones{QStringLiteral("127.0.0.1"), 0});
    link.start();
    if (!waitFor([&] { return link.joinAddresses().size() == 4; }, 10000)) {
        std::fprintf(stderr, "bench_phone_flood: the phones' server does not listen\n");
        return 1;
    }
    std::atomic<bool> on{false};
    QThread floodThread;
    auto flood = std::make_unique<Flood>(QUrl(link.joinAddresses().at(0)), on);
    flood->moveToThread(&floodThread);
    floodThread.start();
    QMetaObject::invokeMethod(flood.get(), [&] { flood->begin(); });

    f.click(ids::IntroArtwork);
    f.click(ids::menuPhase(1));
    std::vector<double> quiet, flooded;
    int tile = 0;
    for (int i = 0; i < clicks; ++i) {
        // Blocks of 20, the flood on every other one.
        const bool flooding = (i / 20) % 2 == 1;
        if (on != flooding) {
            on = flooding;
            waitFor([] { return false; }, 300);
        }
        if (tile == 16) {
            f.click(ids::PhaseOneTitle);
            f.click(ids::menuPhase(1));
            tile = 0;
        }
        const int n = tile++;
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        f.click(ids::tile(1, n / 4 + 1, n % 4 + 1));
        QCoreApplication::sendPostedEvents(&f.window(), QEvent::UpdateRequest);
        (flooding ? flooded : quiet)
            .push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        f.click(ids::QuestionTitle);
        waitFor([] { return false; }, 5);
    }
    on = false;
    const qint64 sent = flood->sent();
    QMetaObject::invokeMethod(
        flood.get(), [&] { flood.reset(); }, Qt::BlockingQueuedConnection);
    floodThread.quit();
    floodThread.wait();

    std::printf("a board's tile to its question repainted, %zu clicks each: quiet median %.2f ms, "
                "p99 %.2f ms; flooded median %.2f ms, p99 %.2f ms; ratio of medians %.2f (goal: "
                "at most 1.2); %lld flood messages and requests sent\n",
                quiet.size(), median(quiet), p99(quiet), median(flooded), p99(flooded),
                median(flooded) / median(quiet), static_cast<long long>(sent));
    return 0;
}
