// One fair race for phones, game controllers and buzzer keys: the phones' server on its own
// thread, each phone a socket that keeps its own clock and reaches the program through a proxy on
// loopback that delays everything both ways; the controllers SDL's virtual joysticks; the keys
// pressed as the window takes them. Every press goes through the hold into the buzz lock, and the
// team chosen is the one that pressed first, wherever its press came from and however late it
// arrived.
#include "contest/buzz_hold.h"
#include "plugins/buzzers/buzzer_controllers.h"
#include "plugins/phones/clock_offset.h"
#include "plugins/phones/phone_buzzers.h"
#include "support/buzz_show.h"
#include "support/virtual_joysticks.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <memory>

namespace {

// Everything sent either way reaches the other side delayMs later, in order.
class DelayingProxy : public QObject {
public:
    DelayingProxy(quint16 target, int delayMs) : m_target(target), m_delayMs(delayMs) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* in = m_server.nextPendingConnection()) {
                auto* out = new QTcpSocket(in);
                out->connectToHost(QHostAddress::LocalHost, m_target);
                pipe(in, out);
                pipe(out, in);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void pipe(QTcpSocket* from, QTcpSocket* to) {
        connect(from, &QTcpSocket::readyRead, to, [this, from, to] {
            const QByteArray bytes = from->readAll();
            QTimer::singleShot(m_delayMs, Qt::PreciseTimer, to, [to, bytes] { to->write(bytes); });
        });
        connect(from, &QTcpSocket::disconnected, to, [this, to] {
            QTimer::singleShot(m_delayMs, to, [to] { to->disconnectFromHost(); });
        });
    }
    QTcpServer m_server;
    quint16 m_target;
    int m_delayMs;
};

// A phone's page as the socket sees it: its own clock (performance.now() of a page loaded at
// some moment), pongs to the program's pings, presses stamped with that clock.
class Phone : public QObject {
public:
    Phone(const QString& joinAddress, quint16 viaPort) {
        const QString path = QUrl(joinAddress).path() + QStringLiteral("/ws");
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(viaPort).arg(path)));
        request.setRawHeader("Origin", "http://127.0.0.1:" + QByteArray::number(viaPort));
        connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.value("t") == "ping")
                send({{"t", "pong"}, {"s", message.value("s")}, {"c", now()}});
        });
        m_socket.open(request);
    }
    bool joined() {
        return QTest::qWaitFor(
            [this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    void press() { send({{"t", "press"}, {"c", now()}}); }

private:
    // Milliseconds since the page loaded, as a browser's performance.now().
    double now() const { return double(steadyNowNs() - m_loaded) / 1e6; }
    void send(const QJsonObject& object) {
        m_socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }
    QWebSocket m_socket;
    const qint64 m_loaded = steadyNowNs() - 987'654'321;
};

} // namespace

class TestFairRace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(holdJoysticks()); }
    void cleanupTestCase() { releaseJoysticks(); }
    void race_data();
    void race();
};

void TestFairRace::race_data() {
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<int>("winner");
    QTest::addColumn<QString>("order");
    // p: a team's phone, k: its key, c: its controller; @ms after the race's start.
    QTest::newRow("a slow phone 30 ms ahead of a key") << 100 << "p3@0 k1@30" << 3 << "3 1";
    QTest::newRow("a slow phone 30 ms ahead of a controller") << 100 << "p3@0 c2@30" << 3 << "3 2";
    QTest::newRow("a key 20 ms ahead of a slow phone") << 100 << "k1@0 p3@20" << 1 << "1 3";
    QTest::newRow("a controller 20 ms ahead of a slow phone") << 100 << "c4@0 p2@20" << 4 << "4 2";
    QTest::newRow("two slow phones 10 ms apart, the later first to the button")
        << 100 << "p2@10 p4@0" << 4 << "4 2";
    QTest::newRow("keys, a controller and a phone")
        << 40 << "c2@20 k1@35 p3@5 k4@60" << 3 << "3 2 1 4";
    QTest::newRow("a phone on a fast network, a key 10 ms later")
        << 2 << "p1@0 k2@10" << 1 << "1 2";
}

void TestFairRace::race() {
    QFETCH(int, delayMs);
    QFETCH(QString, presses);
    QFETCH(int, winner);
    QFETCH(QString, order);

    BuzzShow show;
    QList<EveningEntry> races;
    connect(&show.lock, &BuzzLock::raced, this, [&](const EveningEntry& race) { races << race; });
    BuzzHold hold(
        [&](int team, qint64 at, BuzzSource source) { show.lock.buzz(team, at, source); });

    QTemporaryDir state;
    PhoneSettings settings;
    settings.address = QStringLiteral("127.0.0.1");
    settings.port = 0;
    settings.tokensPath = state.filePath("tokens");
    settings.teamNames = QStringList{"Tarvo", "Quenda", "Melko", "Oxbrin"};
    PhoneBuzzers phones(settings);
    QStringList joinAddresses;
    connect(&phones, &PhoneBuzzerInput::listening, this,
            [&](const QStringList& all) { joinAddresses = all; });
    connect(&phones, &BuzzerInput::buzzed, this,
            [&](int team, qint64 at) { hold.press(team, at, BuzzSource::Phone); });
    phones.start();
    QTRY_COMPARE(joinAddresses.size(), 4);
    hold.setHold([&phones] { return phones.holdNs(); });
    // The phones hear of buzzing as the program tells them.
    connect(&show.lock, &BuzzLock::changed, this, [&] {
        PhoneBuzzState state;
        state.applies = show.lock.applies();
        state.turn = show.lock.turn();
        phones.setBuzzState(state);
    });

    BuzzerControllers controllers(settings.teamNames);
    connect(&controllers, &BuzzerInput::buzzed, this,
            [&](int team, qint64 at) { hold.press(team, at, BuzzSource::Controller); });
    controllers.setBuzzing(true);
    controllers.start();
    std::vector<SDL_Joystick*> pads;
    for (int team = 1; team <= 4; ++team)
        pads.push_back(plugVirtual(QStringLiteral("Pad %1").arg(team), 0, 4));
    auto unplug = qScopeGuard([&] {
        for (SDL_Joystick* pad : pads)
            unplugVirtual(pad);
    });

    const quint16 serverPort = quint16(QUrl(joinAddresses.front()).port());
    DelayingProxy proxy(serverPort, delayMs);
    std::map<int, std::unique_ptr<Phone>> teamPhones;
    const QStringList steps = presses.split(u' ');
    for (const QString& step : steps)
        if (step.startsWith(u'p')) {
            const int team = step.mid(1, 1).toInt();
            teamPhones[team] = std::make_unique<Phone>(joinAddresses.at(team - 1), proxy.port());
            QVERIFY(teamPhones[team]->joined());
        }
    // The phones' clocks known: two pings answered.
    QTest::qWait(1200 + 2 * delayMs);
    // A press is waited for as long as a phone's takes to arrive, and never beyond the cap.
    QVERIFY2(phones.holdNs() >= qint64(delayMs - 5) * 1'000'000 &&
                 phones.holdNs() <= ClockOffset::MaxOneWayUs * 1000,
             qPrintable(QString::number(phones.holdNs())));
    QTest::qWait(500); // the controllers found and opened

    show.act("q1:1");
    for (const QString& step : steps) {
        const int team = step.mid(1, 1).toInt();
        const int atMs = step.section(u'@', 1).toInt();
        QTimer::singleShot(atMs, Qt::PreciseTimer, this, [&, step, team] {
            if (step.startsWith(u'p'))
                teamPhones[team]->press();
            else if (step.startsWith(u'k'))
                hold.press(team, steadyNowNs(), BuzzSource::Key);
            else
                SDL_JoystickSetVirtualButton(pads[std::size_t(team - 1)], 0, SDL_PRESSED);
        });
    }
    QTest::qWait(600 + 2 * delayMs);
    QCOMPARE(show.lock.turn(), winner);
    show.act("leave");
    QCOMPARE(races.size(), 1);
    QStringList raced;
    for (const EveningEntry::Press& press : races.front().presses)
        raced << QString::number(press.team);
    QCOMPARE(raced.join(u' '), order);
    QCOMPARE(races.front().team, winner);
}

QTEST_GUILESS_MAIN(TestFairRace)
#include "test_fair_race.moc"
