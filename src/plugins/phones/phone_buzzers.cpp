/*
 * Bridges the thread a PhoneBuzzers lives on and the one its PhoneServer runs on. start() prepares
 * tokens and page, gives them to the server and starts the thread; from then on buzz states go
 * over as queued calls, and presses, lines and counts come back as queued signals. Only holdNs()
 * reads the server directly, from an atomic.
 */
#include "plugins/phones/phone_buzzers.h"

#include "plugins/phones/join_tokens.h"
#include "plugins/phones/phone_server.h"

#include <QFile>

// The page is a resource of this library, which a static link would otherwise leave out.
static void initPage() {
    Q_INIT_RESOURCE(phones);
}

PhoneBuzzers::PhoneBuzzers(const PhoneSettings& settings, QObject* parent)
    : PhoneBuzzerInput(parent), m_settings(settings) {
    m_thread.setObjectName(QStringLiteral("zendrilo-phones"));
}

PhoneBuzzers::~PhoneBuzzers() {
    // The server has to be deleted on its own thread, with its sockets and timer, so this is
    // posted before the loop is told to quit; wait() then keeps m_thread from being destroyed
    // while it runs.
    if (m_server)
        QMetaObject::invokeMethod(m_server, &QObject::deleteLater);
    m_thread.quit();
    m_thread.wait();
}

void PhoneBuzzers::start() {
    QString error;
    QList<QByteArray> tokens = joinTokens(m_settings.tokensPath, &error);
    if (!error.isEmpty())
        emit said(
            QStringLiteral("Zendrilo: the phones' join addresses cannot be kept: %1").arg(error));
    initPage();
    QFile pageFile(QStringLiteral(":/zendrilo/phones/buzz.html"));
    pageFile.open(QIODevice::ReadOnly);
    // Made without a parent, since moveToThread refuses an object that has one.
    m_server = new PhoneServer(m_settings, std::move(tokens), pageFile.readAll());
    m_server->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    connect(m_server, &PhoneServer::pressed, this, &BuzzerInput::buzzed);
    connect(m_server, &PhoneServer::said, this, &BuzzerInput::said);
    connect(m_server, &PhoneServer::listening, this, &PhoneBuzzerInput::listening);
    connect(m_server, &PhoneServer::phonesChanged, this, &PhoneBuzzerInput::phonesChanged);
    connect(m_server, &PhoneServer::roundTrips, this, &PhoneBuzzerInput::roundTrips);
    connect(m_server, &PhoneServer::tried, this, &PhoneBuzzerInput::tried);
    m_thread.start();
    // Queued until the new thread's loop runs it; with the signals already connected, nothing
    // start() says is lost.
    QMetaObject::invokeMethod(m_server, &PhoneServer::start);
}

void PhoneBuzzers::setBuzzing(bool) {
    // What the phones show comes whole with setBuzzState.
}

void PhoneBuzzers::setBuzzState(const PhoneBuzzState& state) {
    // The state is copied into the queued call, so the server's m_state is touched by its own
    // thread alone.
    if (m_server)
        QMetaObject::invokeMethod(m_server,
                                  [server = m_server, state] { server->setBuzzState(state); });
}

qint64 PhoneBuzzers::holdNs() const {
    return m_server ? m_server->holdNs() : 0;
}
