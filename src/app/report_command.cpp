/*
 * Goes from a contest folder to a written report in one pass: lists its records, applies its
 * setup, reads the last record and writes the file, where any failure but the setup's ends the
 * run.
 */
#include "app/report_command.h"

#include "banks/contest_setup.h"
#include "base/failure.h"
#include "journal/evening_record.h"
#include "journal/journal_location.h"
#include "report/report_file.h"

#include <QDir>

int writeReportCommand(const QString& folder, const QString& file, bool letterPaper,
                       QString& error) {
    const QStringList records = eveningRecordPaths(journalPath(folder));
    if (records.isEmpty()) {
        error = QStringLiteral("zendrilo: no contest has been played in \"%1\" yet: there is no "
                               "record of one to report")
                    .arg(QDir::toNativeSeparators(folder));
        return 1;
    }
    // The teams under the names the folder gives them; a file that cannot be read leaves the
    // program's own.
    try {
        // When read() throws a Failure, makeCurrent() is never entered; other exception types
        // still reach the caller.
        ContestSetup::makeCurrent(ContestSetup::read(folder));
    } catch (const Failure&) {
    }
    // last() needs the empty check above; if this record is unreadable, earlier ones are not
    // tried.
    const EveningRecord record = readEveningRecord(records.last());
    if (!record.found) {
        error = QStringLiteral("zendrilo: the record \"%1\" cannot be read: %2")
                    .arg(records.last(), record.problem);
        return 1;
    }
    if (const QString problem =
            writeEveningReport(record, file, letterPaper ? QPageSize::Letter : QPageSize::A4);
        !problem.isEmpty()) {
        error = QStringLiteral("zendrilo: the report was not written: ") + problem;
        return 1;
    }
    // `error` is left as the caller passed it.
    return 0;
}
