#pragma once

#include <QByteArray>
#include <QStringEncoder>
#include <QStringList>

// Bank text as the contest's authors write it: Windows-1252, CR LF.
inline QByteArray bankBytes(const QStringList& lines) {
    QByteArray bytes;
    QStringEncoder encoder("windows-1252");
    for (const QString& line : lines) {
        bytes += QByteArray(encoder.encode(line));
        bytes += "\r\n";
    }
    return bytes;
}
