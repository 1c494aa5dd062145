#pragma once

#include "contest/devices.h"
#include "plugins/phones/clock_offset.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

// The phones' server, on the thread it lives on: the join page of each team's token and its
// buzz socket, nothing else. What a phone says is limited (MaxMessageBytes, MaxMessagesPerSecond)
// and so are the connections (MaxConnections, MaxPerAddress); each press is stamped with the
// phone's own clock, mapped to the program's by its ClockOffset.
//
// The socket speaks JSON, one object per text message:
//   program → phone: {"t":"hello","team":N,"name":…,"colour":"#rrggbb"}, {"t":"ping","s":µs},
//                    {"t":"state","s":"closed|open|first|other|answered","by":…,"ms":…}
//   phone → program: {"t":"pong","s":µs,"c":ms}, {"t":"press","c":ms} (c: the phone's
//                    performance.now())
class PhoneServer : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxConnections = 64;
    static constexpr int MaxPerAddress = 8;
    static constexpr int MaxMessageBytes = 256;
    static constexpr int MaxMessagesPerSecond = 20;
    static constexpr int PingMs = 1000;
    // A connection whose request's head is not whole by then is closed.
    static constexpr int HeadTimeoutMs = 5000;

    // page: the join page's bytes.
    PhoneServer(const PhoneSettings& settings, QList<QByteArray> tokens, QByteArray page,
                QObject* parent = nullptr);
    ~PhoneServer() override;

    // Listens as the settings ask (the port in use: the next free of the following ten), says
    // where on `said` and the join addresses on `listening`; false when it cannot.
    bool start();
    quint16 port() const;
    void setBuzzState(const PhoneBuzzState& state);
    // The longest a press made now by a phone connected now may take to arrive (ns); 0 with no
    // phones. Any thread.
    qint64 holdNs() const { return m_holdNs.load(std::memory_order_relaxed); }

signals:
    void pressed(int team, qint64 pressedAtNs);
    void said(const QString& line);
    void listening(const QStringList& joinAddresses);
    void phonesChanged(const QList<int>& perTeam);
    void roundTrips(const QList<QList<int>>& perTeamMs);
    void tried(int team);

private:
    struct Phone {
        QWebSocket* socket = nullptr;
        int team = 0;
        ClockOffset clock;
        qint64 windowStartUs = 0;
        int messagesInWindow = 0;
    };

    void accept();
    void gate(QTcpSocket* socket);
    void socketJoined();
    void received(Phone& phone, const QString& message);
    void sendState(Phone& phone);
    void ping();
    void countPhones();
    void updateHold();
    Phone* phoneOf(QObject* socket);
    QString joinAddress(int team) const;

    PhoneSettings m_settings;
    QList<QByteArray> m_tokens;
    QByteArray m_page;
    QTcpServer* m_tcp = nullptr;
    QWebSocketServer* m_sockets = nullptr;
    QTimer* m_pings = nullptr;
    QHostAddress m_shownAddress;
    int m_connections = 0;
    QHash<QString, int> m_perAddress;
    std::vector<std::unique_ptr<Phone>> m_phones;
    PhoneBuzzState m_state;
    std::atomic<qint64> m_holdNs{0};
};
