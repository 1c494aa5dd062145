#pragma once

#include <QString>

// zendrilo --report=FILE [FOLDER]: the report of the folder's last contest (its evening's record
// in the user's state folder) written to FILE, without a window. The exit code: 0 written, 1 no
// record or FILE not written, with the one line why in `error`.
int writeReportCommand(const QString& folder, const QString& file, bool letterPaper,
                       QString& error);
