#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// A file's bytes, or "(unreadable)".
inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Writes the bytes as the file's whole content (a failed test when it cannot).
inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Things a bank's path may hold that are not regular files, even with links followed.
inline const QStringList& notFileKinds() {
    static const QStringList kinds{
        "pipe",   "socket",           "link to /dev/zero", "link to /dev/null",
        "folder", "link to a folder", "dangling link"};
    return kinds;
}

// Puts one of notFileKinds() at path (where nothing is), for real: a named pipe nobody writes
// to, a bound socket, a folder, links. "link to a good bank" links to a regular file of these
// bytes in `elsewhere`.
inline void makeAtPath(const QString& kind, const QString& path, const QString& elsewhere = {},
                       const QByteArray& bytes = {}) {
    const QByteArray name = QFile::encodeName(path);
    if (kind == "pipe") {
        QVERIFY(::mkfifo(name.constData(), 0644) == 0);
    } else if (kind == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(std::size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd); // the socket stays in the folder
        QVERIFY(bound);
    } else if (kind == "link to /dev/zero" || kind == "link to /dev/null") {
        QVERIFY(QFile::link(kind.mid(8), path));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "link to a folder") {
        QVERIFY(QDir().mkdir(path + ".d"));
        QVERIFY(QFile::link(path + ".d", path));
    } else if (kind == "dangling link") {
        QVERIFY(QFile::link(path + ".gone", path));
    } else if (kind == "link to a good bank") {
        const QString target = elsewhere + QStringLiteral("/linked.txt");
        writeAll(target, bytes);
        QVERIFY(QFile::link(target, path));
    } else {
        QFAIL(qPrintable("no such kind: " + kind));
    }
}
