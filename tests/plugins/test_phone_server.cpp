// The phones' server on loopback: what it answers to a request's head, the refusals a phone or
// anyone else on the room's network meets (a wrong token, a path outside the page, a body, a
// huge head, too many connections, a message too long, a flood), the join tokens kept for a
// contest taken up again, and a phone's clock mapped to the program's under jitter.
#include "plugins/phones/clock_offset.h"
#include "plugins/phones/join_tokens.h"
#include "plugins/phones/phone_server.h"
#include "plugins/phones/request_gate.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <memory>
#include <random>
#include <sys/stat.h>

namespace {

// A team's number is its token's place in this list plus one, so "/j/" with the third token is
// team 3's address. Each is 32 hex digits.
const QList<QByteArray> tokens{
    "00112233445566778899aabbccddeeff", "0123456789abcdef0123456789abcdef",
    "fedcba9876543210fedcba9876543210", "aaaaaaaaaaaaaaaabbbbbbbbbbbbbbbb"};

// The extra headers must each end in their own CRLF, because the last CRLF added here is the blank
// line that ends the head. The Host is what upgrade()'s Origin is set against in the gate's rows.
QByteArray get(const QByteArray& path, const QByteArray& extra = {}) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:8765\r\n" + extra + "\r\n";
}

// An empty origin leaves the Origin line out altogether rather than sending it blank, so that a
// missing header can be tried apart from a wrong one.
QByteArray upgrade(const QByteArray& path, const QByteArray& origin) {
    return get(path, "Connection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
                         (origin.isEmpty() ? QByteArray() : "Origin: " + origin + "\r\n"));
}

// A server on loopback, on this thread.
struct Server {
    std::unique_ptr<PhoneServer> server;
    // Team and moment of each press the server passes on, in order of arrival. The connection's
    // lambda holds this struct's address, so a Server must stay where it was made.
    QList<std::pair<int, qint64>> presses;

    Server() {
        PhoneSettings settings;
        settings.address = QStringLiteral("127.0.0.1");
        settings.port = 0;
        settings.teamNames = QStringList{"Tarvo", "Quenda", "Melko", "Oxbrin"};
        settings.teamColours = QStringList{"#111111", "#222222", "#333333", "#444444"};
        server = std::make_unique<PhoneServer>(settings, tokens, QByteArray("<p>page</p>"));
        QObject::connect(server.get(), &PhoneServer::pressed, [this](int team, qint64 ns) {
            presses.append({team, ns});
        });
        // Port 0 leaves the choice of a free port to the system, so the real one is known only
        // once the server has started; url() and the tests ask port() for it.
        QVERIFY(server->start());
    }
    // Teams count from 1: url(3, "/ws") takes tokens.at(2) and ends in
    // "/j/fedcba9876543210fedcba9876543210/ws".
    QString url(int team, const QString& tail = {}) const {
        return QStringLiteral("ws://127.0.0.1:%1/j/%2%3")
            .arg(server->port())
            .arg(QString::fromLatin1(tokens.at(team - 1)), tail);
    }
    // What the server answers to these bytes, until it closes.
    QByteArray answer(const QByteArray& request) const {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->port());
        if (!socket.waitForConnected(2000))
            return "not connected";
        socket.write(request);
        QByteArray answer;
        QDeadlineTimer deadline(3000);
        // The server shares this thread, so it can answer only while qWait runs the event loop; a
        // loop that merely read the socket would starve it. A server that keeps the connection
        // open costs three seconds, and what had come by then is returned.
        while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
            QTest::qWait(5);
            answer += socket.readAll();
        }
        return answer + socket.readAll();
    }
};

// A phone's socket, joined to a team.
struct Phone {
    QWebSocket socket{QStringLiteral("http://127.0.0.1")};
    QStringList received;
    // Set by the socket's disconnected signal and never cleared, so a closing is still seen by a
    // test that looks later.
    bool closed = false;

    Phone(const QString& url, quint16 port) {
        QNetworkRequest request{QUrl(url)};
        // The Origin names the same host and port the socket connects to; a socket with another
        // origin, or none, is expected to be refused with 403.
        request.setRawHeader("Origin", "http://127.0.0.1:" + QByteArray::number(port));
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& m) { received << m; });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        socket.open(request);
    }
    // A QWebSocket counts as connected only after the server has accepted its handshake, so a
    // refused upgrade ends in false here, not just an unreachable server.
    bool joined() {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; },
                               3000);
    }
    // The last state's "s" received.
    QString shown() const {
        // Searched from the newest back, skipping messages of other kinds. A state with "s" of
        // "other" and "by" of "Melko" reads "other Melko"; before any state has come the result is
        // empty.
        for (qsizetype i = received.size() - 1; i >= 0; --i) {
            const QJsonObject o = QJsonDocument::fromJson(received.at(i).toUtf8()).object();
            if (o.value("t") == "state")
                return o.value("s").toString() +
                       (o.contains("by") ? " " + o.value("by").toString() : "");
        }
        return {};
    }
};

PhoneBuzzState open() {
    PhoneBuzzState state;
    state.applies = true;
    // One bit a team, team 1 the lowest: 0xF lets all four buzz.
    state.mayBuzz = 0xF;
    return state;
}

} // namespace

// Qt Test runs a slot once for each row its _data slot made. The tests that need a server make
// their own, so connections and message counts from one row never weigh on the next.
class TestPhoneServer : public QObject {
    Q_OBJECT
private slots:
    void gate_data();
    void gate();
    void refusals_data();
    void refusals();
    void connections_data();
    void connections();
    void messagesRefused_data();
    void messagesRefused();
    void pressesAndStates();
    void tokensKept();
    void clockUnderJitter();
    void holdOfASlowPhone();
};

// Status is 0 for whatever is not refused, and team is 0 unless the request was granted to a team.
void TestPhoneServer::gate_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("team");
    const QByteArray t3 = "/j/" + tokens.at(2);
    QTest::newRow("team 3's page") << get(t3) << int(GateVerdict::Page) << 0 << 3;
    QTest::newRow("team 3's picture")
        << get(t3 + "/picture") << int(GateVerdict::Picture) << 0 << 3;
    QTest::newRow("team 3's socket")
        << upgrade(t3 + "/ws", "http://127.0.0.1:8765") << int(GateVerdict::Socket) << 0 << 3;
    // Without its last two bytes the head lacks the blank line, so the verdict must be to wait for
    // more, not to refuse.
    QTest::newRow("head not whole") << get(t3).chopped(2) << int(GateVerdict::NeedMore) << 0 << 0;
    // Team 3's token with its last digit 1 instead of 0: the length is right, so only comparing
    // every digit tells them apart. The prefix row below fails the other way, with 31 digits that
    // all match.
    QTest::newRow("a token one digit off")
        << get("/j/fedcba9876543210fedcba9876543211") << int(GateVerdict::Refused) << 404 << 0;
    QTest::newRow("no token") << get("/j/") << int(GateVerdict::Refused) << 404 << 0;
    QTest::newRow("a token's prefix")
        << get(t3.chopped(1)) << int(GateVerdict::Refused) << 404 << 0;
    QTest::newRow("the root") << get("/") << int(GateVerdict::Refused) << 404 << 0;
    QTest::newRow("a file on disk") << get("/etc/passwd") << int(GateVerdict::Refused) << 404 << 0;
    QTest::newRow("a path past the token")
        << get(t3 + "/../../etc/passwd") << int(GateVerdict::Refused) << 404 << 0;
    QTest::newRow("a query") << get(t3 + "?x=1") << int(GateVerdict::Refused) << 404 << 0;
    // The head alone must settle this: a declared length is refused, and so is the chunked row
    // below, which sends no body bytes at all.
    QTest::newRow("a body") << get(t3, "Content-Length: 5\r\n") + "hello"
                            << int(GateVerdict::Refused) << 413 << 0;
    QTest::newRow("a chunked body")
        << get(t3, "Transfer-Encoding: chunked\r\n") << int(GateVerdict::Refused) << 413 << 0;
    QTest::newRow("a POST") << QByteArray("POST " + t3 + " HTTP/1.1\r\nHost: x\r\n\r\n")
                            << int(GateVerdict::Refused) << 405 << 0;
    QTest::newRow("a head over 8 KiB") << get(t3, "X-Long: " + QByteArray(9000, 'a') + "\r\n")
                                       << int(GateVerdict::Refused) << 431 << 0;
    // One byte past 8192 with no blank line in it. Were this still NeedMore, a head that never
    // ended would be gathered for ever.
    QTest::newRow("8 KiB and no end")
        << QByteArray(8193, 'a') << int(GateVerdict::Refused) << 431 << 0;
    QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n") << int(GateVerdict::Refused)
                              << 400 << 0;
    QTest::newRow("a socket of another origin")
        << upgrade(t3 + "/ws", "http://evil.example") << int(GateVerdict::Refused) << 403 << 0;
    QTest::newRow("a socket without origin")
        << upgrade(t3 + "/ws", {}) << int(GateVerdict::Refused) << 403 << 0;
    QTest::newRow("a socket path without upgrade")
        << get(t3 + "/ws") << int(GateVerdict::Refused) << 400 << 0;
    // The origin is right and the last digit of the token is not, so the 404 can only come from
    // the token.
    QTest::newRow("a socket with a wrong token")
        << upgrade("/j/fedcba9876543210fedcba987654321f/ws", "http://127.0.0.1:8765")
        << int(GateVerdict::Refused) << 404 << 0;
}

void TestPhoneServer::gate() {
    QFETCH(QByteArray, request);
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(int, team);
    // The verdict is drawn from the bytes and the token list alone, so these rows need no server
    // or socket.
    const GateVerdict verdict = judgeRequest(request, tokens);
    QCOMPARE(int(verdict.kind), kind);
    QCOMPARE(verdict.status, status);
    QCOMPARE(verdict.team, team);
}

// Here the bytes go through a real connection. For the page the column holds only how the answer
// starts; for a refusal it is the whole answer.
void TestPhoneServer::refusals_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    const QByteArray t2 = "/j/" + tokens.at(1);
    QTest::newRow("the page") << get(t2) << QByteArray("HTTP/1.1 200 OK\r\n");
    QTest::newRow("a wrong token") << get("/j/0123456789abcdef0123456789abcdee") << refusal(404);
    QTest::newRow("a path outside") << get("/zendrilo/phones/buzz.html") << refusal(404);
    QTest::newRow("a body") << get(t2, "Content-Length: 3\r\n") + "abc" << refusal(413);
    QTest::newRow("huge headers") << get(t2, "X: " + QByteArray(10000, 'x') + "\r\n")
                                  << refusal(431);
    // Both requests leave in one write. The answer must be the refusal alone, so the first request
    // may not be served before the second is noticed.
    QTest::newRow("a second request on the connection") << get(t2) + get(t2) << refusal(400);
}

void TestPhoneServer::refusals() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    Server server;
    const QByteArray got = server.answer(request);
    if (answer.startsWith("HTTP/1.1 200")) {
        QVERIFY2(got.startsWith(answer), got.constData());
        // The blank line and then exactly the page handed to the server in Server(), with nothing
        // after it.
        QVERIFY(got.endsWith("\r\n\r\n<p>page</p>"));
    } else {
        // The status and nothing else: not a byte of the page.
        QCOMPARE(got, answer);
    }
}

void TestPhoneServer::connections_data() {
    QTest::addColumn<int>("addresses");
    QTest::newRow("8 from one address") << 1;
    QTest::newRow("64 in all, 8 from each of 8 addresses") << 8;
}

// Loopback is all of 127/8: each connection leaves from an address of its own there.
void TestPhoneServer::connections() {
    QFETCH(int, addresses);
    Server server;
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int a = 0; a < addresses; ++a)
        for (int i = 0; i < PhoneServer::MaxPerAddress; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            QVERIFY(held.back()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(a + 1))));
            held.back()->connectToHost(QHostAddress::LocalHost, server.server->port());
            QTest::qWait(2);
        }
    // The system completes a connection before the server has judged it, so being connected proves
    // nothing yet. The wait gives the server time to close any it does not want.
    QTest::qWait(300);
    for (const auto& socket : held)
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
    // One more, from the next address, is closed at once, with nothing said.
    QTcpSocket ninth;
    QVERIFY(ninth.bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(addresses == 1 ? 1 : 20))));
    ninth.connectToHost(QHostAddress::LocalHost, server.server->port());
    QVERIFY(ninth.waitForConnected(2000));
    QVERIFY(
        QTest::qWaitFor([&] { return ninth.state() == QAbstractSocket::UnconnectedState; }, 2000));
    QCOMPARE(ninth.readAll(), QByteArray());
    // One let go: another may come.
    held.front()->abort();
    held.erase(held.begin());
    QTest::qWait(100);
    QCOMPARE(server.answer(get("/j/" + tokens.at(0))).left(15), QByteArray("HTTP/1.1 200 OK"));
}

// Messages that mean nothing are passed over and the phone stays; length and number are what cost
// it the connection.
void TestPhoneServer::messagesRefused_data() {
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("closed");
    const QString press = R"({"t":"press","c":1})";
    QTest::newRow("a press") << QStringList{press} << false;
    QTest::newRow("not JSON") << QStringList{"hello"} << false;
    // Whole, valid JSON with a known type, so its length is the only reason to close. The 260
    // characters of "x" exceed 256 by themselves.
    QTest::newRow("over 256 bytes")
        << QStringList{R"({"t":"press","c":1,"x":")" + QString(260, 'x') + R"("})"} << true;
    QStringList flood;
    // Each message is short and valid, with a type that means nothing, so only their coming all at
    // once can close the socket.
    for (int i = 0; i < 40; ++i)
        flood << R"({"t":"nothing"})";
    QTest::newRow("a flood of 40") << flood << true;
}

void TestPhoneServer::messagesRefused() {
    QFETCH(QStringList, messages);
    QFETCH(bool, closed);
    Server server;
    Phone phone(server.url(1, "/ws"), server.server->port());
    QVERIFY(phone.joined());
    for (const QString& message : messages)
        phone.socket.sendTextMessage(message);
    QTest::qWait(300);
    QCOMPARE(phone.closed, closed);
}

void TestPhoneServer::pressesAndStates() {
    Server server;
    Phone three(server.url(3, "/ws"), server.server->port());
    Phone one(server.url(1, "/ws"), server.server->port());
    QVERIFY(three.joined());
    QVERIFY(one.joined());
    // No state has been set yet: a phone is told "closed" on joining, without waiting for the
    // first change.
    QTRY_COMPARE(three.shown(), QStringLiteral("closed"));
    // A press outside buzzing is nothing.
    three.socket.sendTextMessage(R"({"t":"press","c":5})");
    QTest::qWait(100);
    QVERIFY(server.presses.isEmpty());

    server.server->setBuzzState(open());
    QTRY_COMPARE(three.shown(), QStringLiteral("open"));
    // This phone never answers pings, so its clock is unknown and its stamp of 5 says little. What
    // must hold is the range: no later than now, and no earlier than the longest one-way delay
    // before sending, turned from microseconds to nanoseconds.
    const qint64 before = steadyNowNs();
    three.socket.sendTextMessage(R"({"t":"press","c":5})");
    QTRY_COMPARE(server.presses.size(), 1);
    QCOMPARE(server.presses.front().first, 3);
    QVERIFY(server.presses.front().second <= steadyNowNs());
    QVERIFY(server.presses.front().second >= before - ClockOffset::MaxOneWayUs * 1000);

    PhoneBuzzState chosen = open();
    chosen.turn = 3;
    chosen.mayBuzz = 0;
    server.server->setBuzzState(chosen);
    QTRY_COMPARE(three.shown(), QStringLiteral("first"));
    // The name comes from the settings' team names: turn 3 is the third, Melko.
    QTRY_COMPARE(one.shown(), QStringLiteral("other Melko"));
    // Team 1 presses after: it reaches the program, whose buzz lock ignores it but keeps its
    // moment in the race's record.
    one.socket.sendTextMessage(R"({"t":"press","c":6})");
    QTRY_COMPARE(server.presses.size(), 2);
    QCOMPARE(server.presses.back().first, 1);
    // The page left: nothing reaches it.
    server.server->setBuzzState(PhoneBuzzState{});
    QTRY_COMPARE(three.shown(), QStringLiteral("closed"));
    one.socket.sendTextMessage(R"({"t":"press","c":7})");
    QTest::qWait(100);
    QCOMPARE(server.presses.size(), 2);

    PhoneBuzzState wrong = open();
    // Bit 2 is team 3, which has answered; 0b1011 leaves teams 1, 2 and 4 free to buzz. The same
    // state therefore reads differently on the two phones.
    wrong.answered = 0b0100;
    wrong.mayBuzz = 0b1011;
    server.server->setBuzzState(wrong);
    QTRY_COMPARE(three.shown(), QStringLiteral("answered"));
    QTRY_COMPARE(one.shown(), QStringLiteral("open"));
}

void TestPhoneServer::tokensKept() {
    QTemporaryDir dir;
    // Neither directory above the file exists yet, so joinTokens() has to make them.
    const QString path = dir.filePath("state/zendrilo/contest.journal.phones");
    QString error;
    const QList<QByteArray> first = joinTokens(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(first.size(), 4);
    // Both sizes are needed: fromHex skips what is not a hex digit, so 32 characters that decode
    // to 16 bytes are hex digits throughout.
    for (const QByteArray& token : first)
        QVERIFY(QByteArray::fromHex(token).size() == 16 && token.size() == 32);
    // Two equal tokens would give two teams one address, and the server could not tell their
    // presses apart.
    QCOMPARE(QSet<QByteArray>(first.begin(), first.end()).size(), 4);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask drops the file type and leaves the permissions: read and write for the owner,
    // nothing for others. Whoever can read a token can join as that team.
    QCOMPARE(status.st_mode & 0777, 0600u);
    // Taken up again: the same addresses.
    QCOMPARE(joinTokens(path), first);
    // A file that is not four tokens is made anew.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("nonsense\n");
    file.close();
    const QList<QByteArray> again = joinTokens(path);
    QCOMPARE(again.size(), 4);
    QVERIFY(again != first);
}

// A phone whose clock runs from another origin, pinged every second over a network of 20 ms
// each way with up to ±40 ms of jitter: the offset is known to within 5 ms after a minute, and
// presses 5 ms apart stamped on two such phones are ordered as they were made.
void TestPhoneServer::clockUnderJitter() {
    // A fixed seed makes the delays the same on each run, so a failure can be met again.
    std::mt19937 random(7);
    std::uniform_int_distribution<qint64> jitter(0, 40'000);
    // In microseconds: each way takes 20 to 60 ms, drawn anew for every message, so the two ways
    // of one ping seldom match.
    const auto delay = [&] { return 20'000 + jitter(random) - 0; };
    qint64 worstError = 0;
    for (int trial = 0; trial < 20; ++trial) {
        ClockOffset a;
        ClockOffset b;
        // The offset is what is added to a phone's clock to get the program's. One is far ahead
        // and one is negative, so a mistaken sign would show.
        const qint64 trueA = 123'456'789 + trial * 1000, trueB = -987'654 - trial;
        qint64 now = 1'000'000'000;
        for (int ping = 0; ping < 60; ++ping, now += 1'000'000) {
            for (auto [clock, offset] : {std::pair{&a, trueA}, std::pair{&b, trueB}}) {
                // The ping reaches the phone at "there" and is stamped by the phone's own clock. A
                // ping's midpoint is off by half the difference of its two delays: 20 ms out and
                // 60 ms back puts it 20 ms wrong. One ping is therefore not enough for the 5 ms
                // asked below.
                const qint64 there = now + delay();
                clock->add(now, there - offset, there + delay());
            }
        }
        worstError =
            std::max({worstError, std::abs(a.offsetUs() - trueA), std::abs(b.offsetUs() - trueB)});
        // b presses 5 ms before a; both arrive later, each by its own jittered delay.
        const qint64 pressB = now + 100'000, pressA = pressB + 5'000;
        // Arrival order may be the reverse. If b's press takes 60 ms it arrives 160 ms after now,
        // while a's, made 5 ms later and taking 20 ms, arrives after 125 ms. Only the mapped
        // stamps can put b first.
        const qint64 stampA = a.pressedAtUs(pressA - trueA, pressA + delay());
        const qint64 stampB = b.pressedAtUs(pressB - trueB, pressB + delay());
        QVERIFY2(stampB < stampA, qPrintable(QString::number(trial)));
    }
    QVERIFY2(worstError <= 5'000, qPrintable(QString::number(worstError)));
}

// The hold is what a phone's slowest recent message took, never more than 150 ms; with no
// samples, as long as allowed.
void TestPhoneServer::holdOfASlowPhone() {
    ClockOffset clock;
    // An unmeasured phone gets the longest hold, since a shorter one could decide a race before
    // its press arrives.
    QCOMPARE(clock.worstOneWayUs(), ClockOffset::MaxOneWayUs);
    for (int i = 0; i < 5; ++i)
        clock.add(i * 1'000'000, 0, i * 1'000'000 + 10'000);
    // Each round trip took 10,000 µs, and half of that is one way.
    QCOMPARE(clock.worstOneWayUs(), 5'000);
    clock.add(10'000'000, 0, 10'000'000 + 90'000);
    // Not half of the 90,000 µs: the quick pings put one way at 5,000, and the other way may have
    // taken all the rest, 85,000.
    QCOMPARE(clock.worstOneWayUs(), 85'000);
    clock.add(11'000'000, 0, 11'000'000 + 900'000);
    // 900,000 less 5,000 would be 895,000 µs, so the cap decides.
    QCOMPARE(clock.worstOneWayUs(), ClockOffset::MaxOneWayUs);
    // A press the phone claims long before it could have been made is held to that bound.
    QCOMPARE(clock.pressedAtUs(0, 20'000'000), 20'000'000 - ClockOffset::MaxOneWayUs);
    // And one claimed after its arrival is taken at its arrival.
    QCOMPARE(clock.pressedAtUs(30'000'000, 20'000'000), 20'000'000);
}

// Runs the tests under a QCoreApplication: the sockets and timers get their event loop, and no
// display is needed.
QTEST_GUILESS_MAIN(TestPhoneServer)
#include "test_phone_server.moc"
