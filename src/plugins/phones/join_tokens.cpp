/*
 * Supplies four join tokens that stay the same from run to run when a path is given. They are read
 * back from that file if it holds a full set; otherwise new ones are made and saved there. With an
 * empty path nothing is stored, and a failed save still returns the new tokens, with the reason in
 * error.
 */
#include "plugins/phones/join_tokens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

constexpr int Teams = 4;

bool isToken(const QByteArray& line) {
    if (line.size() != 32)
        return false;
    for (const char c : line)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Sixteen random bytes become 32 lowercase hex digits, the form isToken accepts.
QByteArray newToken() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

} // namespace

QList<QByteArray> joinTokens(const QString& path, QString* error) {
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.size() < 1024) {
            const QList<QByteArray> lines = file.readAll().split('\n');
            QList<QByteArray> tokens;
            for (const QByteArray& line : lines)
                if (isToken(line.trimmed()))
                    tokens << line.trimmed();
            // All or nothing: with three or five valid lines the whole set is replaced.
            if (tokens.size() == Teams)
                return tokens;
        }
    }
    QList<QByteArray> tokens;
    for (int i = 0; i < Teams; ++i)
        tokens << newToken();
    if (path.isEmpty())
        return tokens;
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(tokens.join('\n') + '\n') < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    }
    return tokens;
}
