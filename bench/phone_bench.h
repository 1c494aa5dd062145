#pragma once

// What the benches of phones as buzzers share: the event loop run until something holds, and
// the request a phone's page makes for its team's socket.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QUrl>

// Runs the event loop until `done` holds or `ms` have passed.
template <class Done> bool waitFor(Done done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The socket of the team whose join address is `joinAddress`, asked for from its own page.
inline QNetworkRequest phoneSocketRequest(const QUrl& joinAddress) {
    QUrl address = joinAddress;
    address.setScheme(QStringLiteral("ws"));
    address.setPath(address.path() + QStringLiteral("/ws"));
    QNetworkRequest request(address);
    request.setRawHeader("Origin", "http://" + joinAddress.authority().toUtf8());
    return request;
}
