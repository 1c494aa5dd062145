#pragma once

#include "journal/evening_record.h"

#include <QPageSize>
#include <QString>

// Writes the report of `record` to `path`: CSV when the name ends in ".csv", a PDF of that paper
// otherwise. Through a QSaveFile, so that a reader never sees half a file; a path that is there
// and is not a regular file (a folder, a device, a pipe) is left alone. Empty when written,
// otherwise why not, in a line.
QString writeEveningReport(const EveningRecord& record, const QString& path,
                           QPageSize::PageSizeId paper = QPageSize::A4);
