#pragma once

#include "banks/bank_check.h"

#include <QList>
#include <QString>

// What the checker says of the contest's own file, concurso.ini.
struct SetupReport {
    QString path;
    // Whether the folder has the file at all (it is optional).
    bool present = false;
    QList<Problem> problems; // in line order; line 0 for the file as a whole
};

// Checks the folder's concurso.ini ("" is the current folder): the file as the program reads it,
// every group and key it does not know, the pictures, the names on their cards, the authors
// against bank 3's author lines (authorLines: those lines as the program reads them) and the
// scenario's length.
SetupReport checkSetup(const QString& folder, const QStringList& authorLines);
