// Phones as buzzers: how well a phone's clock is known under jitter, and what the server costs
// while phones sit joined with nothing happening.
//
//   bench_phones offset     the offset's error after 10 and 60 pings, a network of 20 ms each
//                           way with up to 40 ms of jitter each way, 1000 phones
//   bench_phones idle [S]   8 phones joined on loopback (the most from one address) for S
//                           seconds (30): the server thread's CPU time, as a share of a core
#include "plugins/phones/clock_offset.h"
#include "plugins/phones/phone_buzzers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

int offset() {
    std::mt19937 random(2026);
    std::uniform_int_distribution<qint64> jitter(0, 40'000);
    for (const int pings : {10, 60}) {
        std::vector<double> errors;
        for (int phone = 0; phone < 1000; ++phone) {
            ClockOffset clock;
            const qint64 truth = qint64(random()) - 2'000'000'000;
            qint64 now = 5'000'000'000;
            for (int i = 0; i < pings; ++i, now += 1'000'000) {
                const qint64 there = now + 20'000 + jitter(random);
                clock.add(now, there - truth, there + 20'000 + jitter(random));
            }
            errors.push_back(std::abs(double(clock.offsetUs() - truth)) / 1000.0);
        }
        std::sort(errors.begin(), errors.end());
        std::printf("after %d pings: median error %.2f ms, p99 %.2f ms, worst %.2f ms\n", pings,
                    errors[errors.size() / 2], errors[errors.size() * 99 / 100], errors.back());
    }
    return 0;
}

// The server thread's CPU time, in seconds, found by its name.
double serverCpu() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("zendrilo-phones"))
            continue;
        // Its time on a CPU, in nanoseconds: schedstat's first field.
        QFile stat(tasks.filePath(task + "/schedstat"));
        stat.open(QIODevice::ReadOnly);
        return stat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return -1;
}

// Loopback's connections all come from 127.0.0.1, and the server takes eight from one address.
constexpr int Phones = 8;

int idle(int seconds) {
    QTemporaryDir state;
    PhoneSettings settings;
    settings.address = QStringLiteral("127.0.0.1");
    settings.port = 0;
    settings.tokensPath = state.filePath("tokens");
    settings.teamNames = QStringList{"Tarvo", "Quenda", "Melko", "Oxbrin"};
    PhoneBuzzers phones(settings);
    QStringList addresses;
    QObject::connect(&phones, &PhoneBuzzerInput::listening,
                     [&](const QStringList& all) { addresses = all; });
    phones.start();
    while (addresses.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    const qint64 loaded = steadyNowNs();
    for (int i = 0; i < Phones; ++i) {
        auto socket = std::make_unique<QWebSocket>();
        QWebSocket* s = socket.get();
        QObject::connect(s, &QWebSocket::textMessageReceived, [s, loaded](const QString& text) {
            const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
            if (m.value("t") == "ping")
                s->sendTextMessage(QString::fromUtf8(
                    QJsonDocument(QJsonObject{{"t", "pong"},
                                              {"s", m.value("s")},
                                              {"c", double(steadyNowNs() - loaded) / 1e6}})
                        .toJson(QJsonDocument::Compact)));
        });
        const QUrl join(addresses.at(i % 4));
        const QString host = QStringLiteral("127.0.0.1:%1").arg(join.port());
        QNetworkRequest request(QUrl(QStringLiteral("ws://%1%2/ws").arg(host, join.path())));
        request.setRawHeader("Origin", "http://" + host.toLatin1());
        s->open(request);
        sockets.push_back(std::move(socket));
    }
    // Joined and settled first.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    int joined = 0;
    for (const auto& s : sockets)
        joined += s->state() == QAbstractSocket::ConnectedState;
    const double before = serverCpu();
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double used = serverCpu() - before;
    std::printf(
        "%d phones joined, %d s: the server's thread used %.3f s of CPU, %.3f %% of a core\n",
        joined, seconds, used, 100.0 * used / (wall.elapsed() / 1000.0));
    return joined == Phones ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (what == QLatin1String("offset"))
        return offset();
    if (what == QLatin1String("idle"))
        return idle(argc > 2 ? std::atoi(argv[2]) : 30);
    std::fputs("usage: bench_phones offset | idle [SECONDS]\n", stderr);
    return 2;
}
