#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The teams' join tokens, 128 random bits each (QRandomGenerator::system()) as 32 hex digits:
// read from `path` when it holds four, else made and written there, readable by the user alone
// (mode 0600, its folder made 0700), so that a contest taken up again keeps its join addresses.
// error: why they could not be kept (they are made and used all the same).
QList<QByteArray> joinTokens(const QString& path, QString* error = nullptr);
