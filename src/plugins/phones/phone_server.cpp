/*
 * Serves the join page and keeps a WebSocket with each phone, all on one thread, so that nothing
 * but m_holdNs needs guarding. A connection goes from accept(), which counts it, to gate(), which
 * answers it or passes it to the WebSocket server, and then to socketJoined(), which makes its
 * Phone. From there received() feeds pongs to that phone's clock and turns presses into signals,
 * while ping() asks for new clock samples each second. The buzz state flows the other way, through
 * setBuzzState() and sendState().
 */
#include "plugins/phones/phone_server.h"

#include "plugins/phones/phone_message.h"
#include "plugins/phones/request_gate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>

namespace {

// Pings, arrivals and rate windows are all stamped with this one steady clock, so they can be
// subtracted from each other.
qint64 nowUs() {
    return steadyNowNs() / 1000;
}

// The address a phone in the room reaches this machine at: its first IPv4 address on a network
// that is up, loopback when there is none.
QHostAddress roomAddress() {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                return entry.ip();
    }
    return QHostAddress(QHostAddress::LocalHost);
}

// The key m_perAddress counts by. An IPv4 peer that a dual-stack listener reports in its
// IPv6-mapped form is turned back into plain IPv4, so that one phone has one key.
QString peerKey(const QTcpSocket* socket) {
    QHostAddress address = socket->peerAddress();
    bool ok = false;
    if (const quint32 v4 = address.toIPv4Address(&ok); ok)
        address = QHostAddress(v4);
    return address.toString();
}

} // namespace

PhoneServer::PhoneServer(const PhoneSettings& settings, QList<QByteArray> tokens, QByteArray page,
                         QObject* parent)
    : QObject(parent), m_settings(settings), m_tokens(std::move(tokens)), m_page(std::move(page)) {
}

// The disconnected handler erases from m_phones and emits a signal; it must not run while this
// object is being taken down.
PhoneServer::~PhoneServer() {
    for (const auto& phone : m_phones)
        phone->socket->disconnect(this);
}

// Has to run on the thread this object lives on: the servers and the timer made here are its
// children, and a child must share its parent's thread.
bool PhoneServer::start() {
    m_tcp = new QTcpServer(this);
    m_tcp->setMaxPendingConnections(MaxConnections);
    // This server never listens itself: it is handed, by gate(), the connections m_tcp took.
    m_sockets =
        new QWebSocketServer(QStringLiteral("Zendrilo"), QWebSocketServer::NonSecureMode, this);
    m_sockets->setHandshakeTimeout(HeadTimeoutMs);
    connect(m_tcp, &QTcpServer::newConnection, this, &PhoneServer::accept);
    connect(m_sockets, &QWebSocketServer::newConnection, this, &PhoneServer::socketJoined);

    const bool anyAddress = m_settings.address.isEmpty();
    const QHostAddress address =
        anyAddress ? QHostAddress(QHostAddress::Any) : QHostAddress(m_settings.address);
    if (address.isNull()) {
        emit said(QStringLiteral("Zendrilo: no phones: %1 is not an address to listen on")
                      .arg(m_settings.address));
        return false;
    }
    // Port 0 lets the system choose, so one try is enough; any other port is tried with the ten
    // after it.
    const int tries = m_settings.port == 0 ? 1 : 11;
    for (int i = 0; i < tries; ++i) {
        const quint16 port = quint16(m_settings.port == 0 ? 0 : m_settings.port + i);
        // The cast wraps past 65535: from 65530, the seventh try gives 0, which is less than 65530
        // and ends the search.
        if (m_settings.port != 0 && port < m_settings.port)
            break; // past the last port
        if (m_tcp->listen(address, port))
            break;
        emit said(QStringLiteral("Zendrilo: port %1 cannot be listened on (%2)")
                      .arg(port)
                      .arg(m_tcp->errorString()));
    }
    if (!m_tcp->isListening()) {
        emit said(QStringLiteral("Zendrilo: no phones: no free port from %1 to %2")
                      .arg(m_settings.port)
                      .arg(m_settings.port + 10));
        return false;
    }
    // The wildcard address cannot be opened by a phone, so the join addresses name a concrete one.
    m_shownAddress = anyAddress ? roomAddress() : address;
    emit said(QStringLiteral("Zendrilo: phones listen on port %1").arg(m_tcp->serverPort()));
    QStringList addresses;
    for (int team = 1; team <= BuzzerInput::Teams; ++team) {
        addresses << joinAddress(team);
        emit said(QStringLiteral("Zendrilo: team %1 (%2) joins at %3")
                      .arg(team)
                      .arg(m_settings.teamNames.value(team - 1), addresses.back()));
    }
    m_pings = new QTimer(this);
    m_pings->setInterval(PingMs);
    connect(m_pings, &QTimer::timeout, this, &PhoneServer::ping);
    m_pings->start();
    emit listening(addresses);
    return true;
}

quint16 PhoneServer::port() const {
    return m_tcp ? m_tcp->serverPort() : 0;
}

// Uses the port really bound, which may differ from the one in the settings, so it holds only once
// start() is listening. An IPv6 host needs brackets to keep its colons apart from the port's. Team
// 2 takes the token at index 1.
QString PhoneServer::joinAddress(int team) const {
    QString host = m_shownAddress.toString();
    if (m_shownAddress.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://%1:%2/j/%3")
        .arg(host)
        .arg(port())
        .arg(QString::fromLatin1(m_tokens.value(team - 1)));
}

void PhoneServer::accept() {
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        const QString peer = peerKey(socket);
        // Turned away before it is counted and before the destroyed handler is connected, so there
        // is nothing to count back.
        if (m_connections >= MaxConnections || m_perAddress.value(peer) >= MaxPerAddress) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        ++m_perAddress[peer];
        // A connection counts until its socket object is destroyed, not just until it disconnects.
        // The key is captured because a closed socket no longer tells its peer, and an address
        // whose count falls to zero is removed so that the hash does not grow with past visitors.
        connect(socket, &QObject::destroyed, this, [this, peer] {
            --m_connections;
            if (--m_perAddress[peer] <= 0)
                m_perAddress.remove(peer);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { gate(socket); });
        // A head that never ends is not waited for.
        QTimer::singleShot(HeadTimeoutMs, socket, [socket] {
            // gate() sets this property once it has decided. The socket is the timer's context, so
            // nothing fires after it is deleted.
            if (socket->property("zendrilo.head").isNull())
                socket->abort();
        });
        // Bytes may have come before readyRead was connected, and no signal would tell of them;
        // with none there yet, the verdict is simply NeedMore.
        gate(socket);
    }
}

// Called for each arrival of bytes until a verdict is reached; the property "zendrilo.head" then
// makes later calls return at once, so that a connection is answered once.
void PhoneServer::gate(QTcpSocket* socket) {
    if (!socket->property("zendrilo.head").isNull())
        return;
    // Peeking leaves the bytes in place, both for the next call, which judges the head from its
    // start again, and for the WebSocket handshake. The one byte over the limit lets judgeRequest
    // tell a head that is too long from one still to be completed.
    const QByteArray received = socket->peek(MaxHeadBytes + 1);
    const GateVerdict verdict = judgeRequest(received, m_tokens);
    switch (verdict.kind) {
    case GateVerdict::NeedMore:
        return;
    case GateVerdict::Refused:
        socket->setProperty("zendrilo.head", true);
        socket->write(refusal(verdict.status));
        // Closes only after the answer is written out; the disconnected signal then deletes the
        // socket.
        socket->disconnectFromHost();
        return;
    case GateVerdict::Page:
    case GateVerdict::Picture: {
        socket->setProperty("zendrilo.head", true);
        // Takes the judged head out of the buffer, so that whatever is still available came after
        // it.
        socket->read(verdict.headBytes);
        if (socket->bytesAvailable() > 0) {
            // Nothing may follow the head: a second request is not taken on one connection.
            socket->write(refusal(400));
            socket->disconnectFromHost();
            return;
        }
        const bool page = verdict.kind == GateVerdict::Page;
        const QByteArray body = page ? m_page : m_settings.teamPictures.value(verdict.team - 1);
        // A team without a picture is answered 404; the hello message tells the page beforehand
        // whether there is one.
        if (body.isEmpty()) {
            socket->write(refusal(404));
            socket->disconnectFromHost();
            return;
        }
        QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: ";
        answer += page ? "text/html; charset=utf-8" : "image/jpeg";
        answer += "\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
                  "Referrer-Policy: no-referrer\r\nX-Frame-Options: DENY\r\n"
                  "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; "
                  "style-src 'unsafe-inline'; img-src 'self'; connect-src 'self'; "
                  "frame-ancestors 'none'\r\nConnection: close\r\n\r\n";
        socket->write(answer + body);
        socket->disconnectFromHost();
        return;
    }
    case GateVerdict::Socket:
        socket->setProperty("zendrilo.head", true);
        // Removes the readyRead handler, so that gate() no longer sees this connection's bytes,
        // but the counting handler goes with it and has to be connected again below. The
        // deleteLater connection has the socket itself as receiver and is removed separately.
        socket->disconnect(this);
        disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The count goes with the connection, which the socket's server now owns.
        {
            const QString peer = peerKey(socket);
            connect(socket, &QObject::destroyed, this, [this, peer] {
                --m_connections;
                if (--m_perAddress[peer] <= 0)
                    m_perAddress.remove(peer);
            });
        }
        // The head was only peeked at, so the handshake can still read it from its first byte.
        m_sockets->handleConnection(socket);
        return;
    }
}

void PhoneServer::socketJoined() {
    while (QWebSocket* socket = m_sockets->nextPendingConnection()) {
        // The gate's verdict is not carried over the handshake, so the team is found again from
        // the requested path.
        const int team = teamOfPath(socket->requestUrl().path().toLatin1(), m_tokens);
        if (team == 0) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        socket->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
        auto phone = std::make_unique<Phone>();
        phone->socket = socket;
        phone->team = team;
        phone->windowStartUs = nowUs();
        // Stays valid after the move, and when the vector grows, since the Phone itself is on the
        // heap and only its pointer moves.
        Phone& joined = *phone;
        m_phones.push_back(std::move(phone));
        // Looks the phone up at each message instead of capturing it: its entry is erased on
        // disconnection, and a message after that finds none.
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& m) {
            if (Phone* phone = phoneOf(socket))
                received(*phone, m);
        });
        connect(socket, &QWebSocket::binaryMessageReceived, socket,
                [socket] { socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            // Erased before countPhones(), so that the counts and the hold no longer include this
            // phone. The socket is deleted later because it is still emitting this signal.
            std::erase_if(m_phones, [socket](const auto& p) { return p->socket == socket; });
            socket->deleteLater();
            countPhones();
        });
        QJsonObject hello{
            {QStringLiteral("t"), QStringLiteral("hello")},
            {QStringLiteral("team"), team},
            {QStringLiteral("name"), m_settings.teamNames.value(team - 1)},
            {QStringLiteral("colour"), m_settings.teamColours.value(team - 1)},
            {QStringLiteral("picture"), !m_settings.teamPictures.value(team - 1).isEmpty()}};
        socket->sendTextMessage(
            QString::fromUtf8(QJsonDocument(hello).toJson(QJsonDocument::Compact)));
        // A phone that joins in the middle of a question shows the current state without waiting
        // for the next change.
        sendState(joined);
        // The first samples of its clock at once, not a second later.
        const QJsonObject first{{QStringLiteral("t"), QStringLiteral("ping")},
                                {QStringLiteral("s"), double(nowUs())}};
        socket->sendTextMessage(
            QString::fromUtf8(QJsonDocument(first).toJson(QJsonDocument::Compact)));
        countPhones();
    }
}

PhoneServer::Phone* PhoneServer::phoneOf(QObject* socket) {
    for (const auto& phone : m_phones)
        if (phone->socket == socket)
            return phone.get();
    return nullptr;
}

void PhoneServer::received(Phone& phone, const QString& message) {
    // Taken before any parsing, so that the work done here does not count as time on the network.
    const qint64 arrived = nowUs();
    // The window restarts with the first message a second or more after it began. Within one
    // window 20 messages pass and the 21st closes the socket; pongs count as well as presses.
    if (arrived - phone.windowStartUs >= 1'000'000) {
        phone.windowStartUs = arrived;
        phone.messagesInWindow = 0;
    }
    if (++phone.messagesInWindow > MaxMessagesPerSecond || message.size() > MaxMessageBytes) {
        phone.socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        return;
    }
    const PhoneMessage said = readPhoneMessage(message.toUtf8());
    if (said.kind == PhoneMessage::Pong) {
        // The stamp comes back from the phone, so one in the future, or ten seconds old or more,
        // is not used as a clock sample.
        if (said.sentUs <= arrived && arrived - said.sentUs < 10'000'000)
            phone.clock.add(said.sentUs, said.phoneUs, arrived);
        updateHold();
        return;
    }
    if (said.kind != PhoneMessage::Press)
        return;
    const qint64 phoneUs = said.phoneUs;
    // Emitted for each press, also outside buzzing, so a phone can be tried before a race.
    emit tried(phone.team);
    // Outside buzzing a press is nothing; during it, the buzz lock decides, and a press too late
    // to count still goes into the race's record.
    if (!m_state.applies)
        return;
    // The phone's moment is mapped to the program's clock in µs, then given in ns as the signal
    // wants.
    emit pressed(phone.team, phone.clock.pressedAtUs(phoneUs, arrived) * 1000);
}

void PhoneServer::setBuzzState(const PhoneBuzzState& state) {
    // Kept as well as sent, for the phones that join later.
    m_state = state;
    for (const auto& phone : m_phones)
        sendState(*phone);
}

void PhoneServer::sendState(Phone& phone) {
    const int team = phone.team;
    // Team 1 is the lowest bit, so team 3 is 0b100 in the answered and mayBuzz masks.
    const quint8 bit = quint8(1u << (team - 1));
    QString shown = QStringLiteral("closed");
    QJsonObject state{{QStringLiteral("t"), QStringLiteral("state")}};
    // The order decides: a turn, one's own or another's, hides the masks, and a team in both masks
    // shows as answered, not open. Whatever matches no case stays "closed".
    if (m_state.applies && m_state.turn == team) {
        shown = QStringLiteral("first");
    } else if (m_state.applies && m_state.turn != 0) {
        shown = QStringLiteral("other");
        state.insert(QStringLiteral("by"), m_settings.teamNames.value(m_state.turn - 1));
    } else if (m_state.applies && (m_state.answered & bit)) {
        shown = QStringLiteral("answered");
    } else if (m_state.applies && (m_state.mayBuzz & bit)) {
        shown = QStringLiteral("open");
    }
    // A negative margin means there is none to show; 12400 µs is sent as 12 ms.
    if (m_state.turn != 0 && m_state.marginUs >= 0)
        state.insert(QStringLiteral("ms"), qRound(m_state.marginUs / 1000.0));
    state.insert(QStringLiteral("s"), shown);
    phone.socket->sendTextMessage(
        QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
}

void PhoneServer::ping() {
    const QJsonObject ping{{QStringLiteral("t"), QStringLiteral("ping")},
                           {QStringLiteral("s"), double(nowUs())}};
    const QString text = QString::fromUtf8(QJsonDocument(ping).toJson(QJsonDocument::Compact));
    // One list for each team, with an entry for each of its phones whose clock is known. The
    // figures come from earlier pongs, as the answers to this ping are still to come.
    QList<QList<int>> trips(BuzzerInput::Teams);
    for (const auto& phone : m_phones) {
        phone->socket->sendTextMessage(text);
        if (phone->clock.known())
            trips[phone->team - 1] << int(qRound(phone->clock.lastRoundTripUs() / 1000.0));
    }
    if (!m_phones.empty())
        emit roundTrips(trips);
}

// The slowest phone sets the hold for all; without phones it falls back to 0. Relaxed order is
// enough because readers on other threads take this number alone and no other data with it.
void PhoneServer::updateHold() {
    qint64 hold = 0;
    for (const auto& phone : m_phones)
        hold = std::max(hold, phone->clock.worstOneWayUs());
    m_holdNs.store(hold * 1000, std::memory_order_relaxed);
}

// Called on each join and leave, since either may change the slowest phone as well as the counts.
void PhoneServer::countPhones() {
    updateHold();
    QList<int> perTeam(BuzzerInput::Teams, 0);
    for (const auto& phone : m_phones)
        ++perTeam[phone->team - 1];
    emit phonesChanged(perTeam);
}
