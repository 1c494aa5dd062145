#pragma once

#include "base/windows1252.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One thing in a bank file that the contest will not show as its author meant.
struct Problem {
    // The line as an editor numbers it: the program's line + 1, so the heading is line 1.
    // 0 when the problem is the file as a whole (it cannot be read).
    int line = 0;
    QString message;
};

struct BankReport {
    int bank = 0;
    QString path;
    QList<Problem> problems; // in line order
    // A bank saved as UTF-8, re-encoded as the program reads banks; empty when the file is not
    // UTF-8 or holds a character Windows-1252 does not have.
    std::optional<QByteArray> windows1252Copy;
};

// The checker's rules for one record, given its lines (fewer when the bank ends inside it): the
// problems of question n of bank 1 or 2, quote n of bank 3, puzzle n of bank 4. Lines are
// numbered as in a BankReport.
QList<Problem> questionProblems(int n, const QStringList& record);
QList<Problem> quoteProblems(int n, const QStringList& record);
QList<Problem> puzzleProblems(int n, const QStringList& record);

// What the checker says of a line the phases read that is longer than they read; nothing for
// a line they read whole.
std::optional<QString> longLineMessage(const QString& line);

// Reads bank b (1 to 4) from path exactly as the program loads it and reports every problem.
BankReport checkBank(int bank, const QString& path);

// The four banks of a folder ("" is the current folder), in the program's loading order.
QList<BankReport> checkFolder(const QString& folder);

// Whether the folder's files can be listed and opened at all.
bool folderReadable(const QString& folder);

// Why there is no regular file to read at path, in the checker's words ("é uma pasta, não um
// arquivo").
QString notAFile(const QString& path);

// Where the Windows-1252 copy of a bank goes: beside it, never in its place.
QString copyPath(const QString& path);

enum class CopyResult { Written, Exists, Failed };

// Writes bytes to copyPath(path); refuses when that file already exists.
CopyResult writeWindows1252Copy(const QString& path, const QByteArray& bytes);
