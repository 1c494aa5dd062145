#pragma once

#include "journal/evening_record.h"

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;

// The report of an evening, from its record: what the host prints after the contest.
//
// The pages: the folder, the date and the evening's time span, the teams and their final
// scores (the last entry's), a chart of each team's score over the evening in its colour
// (team_colours.h) with the phases marked along the time axis, then the table of entries (the
// time, the phase, what happened, the scores after), which flows over as many pages as it takes,
// its header on each.

// "Fase I" to "Fase V"; empty before the first phase.
QString reportPhaseName(Phase phase);

// Draws the report on the device, from its current page on (a QPrinter, a QPdfWriter), within
// the device's margins. False when the device cannot be painted on.
bool paintEveningReport(const EveningRecord& record, QPagedPaintDevice& device);

// The table as CSV (RFC 4180: CRLF line ends, a field with a comma, a quote or a line end in
// quotes), UTF-8: a header row (the team names in it), then a row an entry: the time (ISO
// 8601, with its offset), the phase, the kind, the team, what happened, the points, the four
// scores after, and a race's presses and each press's margin after the first in ms.
QByteArray eveningReportCsv(const EveningRecord& record);
