/*
 * Turns the record of an evening into printed pages or into CSV text. For the pages, rows are
 * measured and page breaks counted before anything is drawn, since the footer gives the total
 * number of pages. Drawing then runs down the first page through heading, scores and chart, and
 * the table carries on over further pages. The heights are added up twice, once to count pages and
 * once to draw them, so the two sides have to change together. The CSV shares the texts and times
 * with the pages but none of their layout.
 */
#include "report/evening_report.h"

#include "contest/contest.h"
#include "report/team_colours.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Kind = EveningEntry::Kind;

// Built on the first call and shared by reference after that. Day names and digit grouping come
// from here, whatever the system's locale.
const QLocale& portuguese() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Gives local time, so the times, dates and chart marks are those of the machine that makes the
// report.
QDateTime timeOf(const EveningEntry& entry) {
    return QDateTime::fromMSecsSinceEpoch(entry.wallMs);
}

// The word for the CSV's kind column. The switch has no default, so a compiler that checks enums
// can point at a kind without its word; a value outside the list gives an empty string.
QString kindName(Kind kind) {
    switch (kind) {
    case Kind::Started:
        return QStringLiteral("início");
    case Kind::Resumed:
        return QStringLiteral("retomada");
    case Kind::Phase:
        return QStringLiteral("fase");
    case Kind::Step:
        return QStringLiteral("passo");
    case Kind::Undo:
        return QStringLiteral("desfeito");
    case Kind::Redo:
        return QStringLiteral("refeito");
    case Kind::Race:
        return QStringLiteral("corrida");
    case Kind::Closed:
        return QStringLiteral("fechado");
    case Kind::Ended:
        return QStringLiteral("fim");
    }
    return {};
}

// The whole text must be an integer: "-30" gives -30, while "" or "1.5" gives no value, which
// callers can tell apart from a real 0.
std::optional<qint64> scoreValue(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A race's first press: the one that won, or the earliest.
const EveningEntry::Press* firstPress(const EveningEntry& entry) {
    // A press marked as won goes before the clock; times are compared only when none is marked.
    // Null when the entry has no presses, so callers have to check. The result points into the
    // entry's own list.
    const EveningEntry::Press* first = nullptr;
    for (const EveningEntry::Press& press : entry.presses)
        if (press.won)
            first = &press;
    if (!first)
        for (const EveningEntry::Press& press : entry.presses)
            if (!first || press.pressedAtNs < first->pressedAtNs)
                first = &press;
    return first;
}

// ---- CSV ----

QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    // Inner quotes are doubled before the outer ones are added, which would otherwise be doubled
    // too: a "b", c becomes "a ""b"", c".
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// Quotes each field before joining, so that a comma inside a text is not taken for a separator.
// The line end is included, and callers append the results with nothing between.
QString csvLine(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields)
        quoted << csvField(field);
    return quoted.join(u',') + QStringLiteral("\r\n");
}

// ---- Drawing ----

// The page is drawn in points (1/72 inch) whatever the device's resolution; fonts take their
// size in pixels of that system, so that a point of text is a point on paper.
QFont reportFont(qreal size, bool bold = false, bool italic = false) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Pixel sizes are whole numbers, so the size is rounded, and held at 1 or more because Qt
    // refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: the PDF's text reads (and is found) as it was written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// In points. The footer, headings and team names are sized relative to it, while the title (16)
// and the final scores (18) are fixed.
constexpr qreal TextSize = 8;
const QColor Ink(0x20, 0x20, 0x20);
const QColor Faint(0x70, 0x70, 0x70);
const QColor Rule(0xB0, 0xB0, 0xB0);
const QColor Stripe(0xF0, 0xF0, 0xF0);

// A row of the table, laid out.
struct Row {
    // Points into the record's entries, which must stay in place while the rows are in use: the
    // scores are read through it when the row is drawn.
    const EveningEntry* entry = nullptr;
    QString time;
    QString phase;
    QString what;
    // The scores that changed with this entry are set in bold.
    std::array<bool, Scores::Teams> changed{};
    qreal height = 0;
    bool italic = false;
};

// The table's columns, in points from the left margin.
struct Columns {
    qreal time = 0, phase = 0, what = 0, scores = 0;
    qreal timeWidth = 0, phaseWidth = 0, whatWidth = 0, scoreWidth = 0;
    qreal width = 0;
};

constexpr qreal CellPad = 3;

// The other columns are sized by sample texts and the description gets what remains. With a width
// of 510, 45 each for time and phase and 50 a team, the description begins at 90 and has 510 - 90
// - 200 = 220, and the scores begin at 310.
Columns columnsFor(qreal width) {
    const QFontMetricsF metrics(reportFont(TextSize));
    Columns c;
    c.width = width;
    c.timeWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00")) + 2 * CellPad + 2;
    c.phaseWidth = metrics.horizontalAdvance(QStringLiteral("Fase III")) + 2 * CellPad + 2;
    const QFontMetricsF bold(reportFont(TextSize, true));
    // Measured in bold, since the header and the changed scores are drawn in it. A sign and six
    // digits is the least room given, however short the names.
    qreal names = bold.horizontalAdvance(QStringLiteral("-000000"));
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        names = std::max(names, bold.horizontalAdvance(Scores::teamName(slot)));
    c.scoreWidth = names + 2 * CellPad + 2;
    c.time = 0;
    c.phase = c.time + c.timeWidth;
    c.what = c.phase + c.phaseWidth;
    c.whatWidth = width - c.what - Scores::Teams * c.scoreWidth;
    c.scores = c.what + c.whatWidth;
    return c;
}

// Takes the first and last entries as the ends of the evening, so the entries are expected in
// order of time. Within one date the day is named once; past midnight each of the two times gets
// its own.
QString spanText(const std::vector<EveningEntry>& entries) {
    if (entries.empty())
        return QStringLiteral("sem entradas");
    const QDateTime first = timeOf(entries.front());
    const QDateTime last = timeOf(entries.back());
    const QString day = QStringLiteral("dddd, d 'de' MMMM 'de' yyyy");
    if (first.date() == last.date())
        return QStringLiteral("%1, das %2 às %3")
            .arg(portuguese().toString(first.date(), day), first.toString(u"HH:mm:ss"),
                 last.toString(u"HH:mm:ss"));
    return QStringLiteral("de %1, %2, a %3, %4")
        .arg(portuguese().toString(first.date(), day), first.toString(u"HH:mm:ss"),
             portuguese().toString(last.date(), day), last.toString(u"HH:mm:ss"));
}

// A step of 1, 2 or 5 times a power of ten that cuts `range` into about `parts`.
qint64 niceStep(qint64 range, int parts) {
    // At least 1, so that the logarithm below is not negative. For a range of 730 in 5 parts, raw
    // is 146 and power 100; 100 is too small, so the step is 200.
    const double raw = std::max(1.0, double(range) / parts);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw)
            return std::max<qint64>(1, qint64(factor * power));
    return qint64(10 * power);
}

// Draws one report in a single paint() call. The QPainter, the device and the record belong to the
// caller and are needed until it returns. Coordinates are points from the top left corner inside
// the margins. The drawing methods leave their pen and font behind, so each sets what it needs.
class Painter {
public:
    Painter(QPainter& painter, QPagedPaintDevice& device, const EveningRecord& record)
        : p(painter), m_device(device), m_record(record) {
        const QRectF paint = device.pageLayout().paintRect(QPageLayout::Point);
        m_width = paint.width();
        m_height = paint.height();
        // Device units to a point: at 1200 dots to the inch, 1200 / 72, or about 16.7.
        m_scale = device.width() / m_width;
    }

    // The order matters: row heights are needed to count the pages, and the count is needed by
    // beginPage(), whose footer prints "página 1 de N".
    void paint() {
        layOutRows();
        paginate();
        beginPage();
        qreal y = drawHeading();
        y = drawScores(y + 10);
        drawChart(y + 14);
        // Where pagination counted from: the sum of the heights above.
        drawTable(firstTableTop());
    }

private:
    void beginPage() {
        // scale() multiplies the current transform, which lasts from page to page: without the
        // reset, the second page would be drawn at the square of the scale.
        p.resetTransform();
        p.scale(m_scale, m_scale);
        ++m_page;
        drawFooter();
    }

    void newPage() {
        // The device moves on first; otherwise the new footer would land on the page being left.
        m_device.newPage();
        beginPage();
    }

    qreal footerHeight() const { return QFontMetricsF(reportFont(TextSize - 1)).height() + 6; }

    void drawFooter() {
        p.setFont(reportFont(TextSize - 1));
        p.setPen(Faint);
        // Skips the 6 points that footerHeight() adds as a gap, which leaves a box as high as the
        // text, against the bottom margin.
        const QRectF line(0, m_height - footerHeight() + 6, m_width, footerHeight() - 6);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Zendrilo · relatório da noite"));
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("página %1 de %2").arg(m_page).arg(m_pages));
    }

    // Returns the y below the last line. firstTableTop() adds up the same heights, so a line or
    // gap changed here has to be changed there too.
    qreal drawHeading() {
        qreal y = 0;
        p.setPen(Ink);
        const QFont title = reportFont(16, true);
        p.setFont(title);
        const qreal titleHeight = QFontMetricsF(title).height();
        p.drawText(QRectF(0, y, m_width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Relatório da noite"));
        y += titleHeight + 4;
        const QFont text = reportFont(TextSize + 1);
        const QFontMetricsF metrics(text);
        p.setFont(text);
        // Draws a line and moves y down through the captured reference. A text too wide loses its
        // middle, so a long folder path still shows its start and its last name.
        const auto line = [&](const QString& label, const QString& value) {
            const QString shown = metrics.elidedText(label + value, Qt::ElideMiddle, m_width);
            p.drawText(QRectF(0, y, m_width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       shown);
            y += metrics.height() + 1;
        };
        line(QStringLiteral("Pasta: "), m_record.folder);
        line(QStringLiteral("Noite: "), spanText(m_record.entries));
        // A third line, in red, with the problem's own text if there is one. firstTableTop() tests
        // the same condition to leave room for it.
        if (m_record.partLost || !m_record.problem.isEmpty()) {
            p.setPen(QColor(0xB0, 0x00, 0x00));
            line(QStringLiteral("Atenção: "),
                 m_record.problem.isEmpty() ? QStringLiteral("parte do registro não pôde ser lida.")
                                            : m_record.problem);
            p.setPen(Ink);
        }
        return y;
    }

    // The four teams side by side: a patch of the team's colour, its name, its final score.
    qreal drawScores(qreal y) {
        const std::array<QString, Scores::Teams> finals = finalScores();
        const QFont name = reportFont(TextSize + 2, true);
        const QFont score = reportFont(18, true);
        const qreal nameHeight = QFontMetricsF(name).height();
        const qreal scoreHeight = QFontMetricsF(score).height();
        const qreal gap = 8;
        // Four boxes and the three gaps between them fill the width: for 510 points, (510 - 24) /
        // 4 = 121.5 each.
        const qreal box = (m_width - gap * (Scores::Teams - 1)) / Scores::Teams;
        const qreal height = nameHeight + scoreHeight + 10;
        for (int slot = 1; slot <= Scores::Teams; ++slot) {
            const QColor colour = team_colours::of(slot);
            const qreal x = (slot - 1) * (box + gap);
            p.setPen(QPen(colour, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(x, y, box, height));
            p.fillRect(QRectF(x, y, 6, height), colour);
            p.setPen(colour);
            p.setFont(name);
            p.drawText(QRectF(x + 12, y + 4, box - 16, nameHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, Scores::teamName(slot));
            p.setPen(Ink);
            p.setFont(score);
            p.drawText(QRectF(x + 12, y + 4 + nameHeight, box - 16, scoreHeight),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(score).elidedText(finals[slot - 1], Qt::ElideRight, box - 16));
        }
        return y + height;
    }

    // Nothing is summed here: an entry carries the scores as they stood after it, so the last one
    // has the totals. Without entries each team shows 0.
    std::array<QString, Scores::Teams> finalScores() const {
        std::array<QString, Scores::Teams> scores;
        scores.fill(QStringLiteral("0"));
        if (!m_record.entries.empty())
            scores = m_record.entries.back().scores;
        return scores;
    }

    // Each team's score over the evening, a step at each entry that changed it; the phases
    // marked where they began.
    qreal drawChart(qreal top) {
        const std::vector<EveningEntry>& entries = m_record.entries;
        const QFont text = reportFont(TextSize);
        const QFontMetricsF metrics(text);
        const QFont heading = reportFont(TextSize + 3, true);
        p.setFont(heading);
        p.setPen(Ink);
        const qreal headingHeight = QFontMetricsF(heading).height();
        p.drawText(QRectF(0, top, m_width, headingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("O placar ao longo da noite"));
        top += headingHeight + 4;

        // Two fifths of the page, held between 160 and 300 points: a height of 757 gives 302.8,
        // cut to 300. firstTableTop() repeats this expression.
        const qreal height = std::clamp(m_height * 0.4, 160.0, 300.0);
        const qreal labelRow = metrics.height() + 2;
        // Room for the phases' labels above, the times below, the scores at the left.
        qint64 low = 0, high = 0;
        // Both ends of the range start at 0, so the zero line is on the chart even when the scores
        // all lie to one side of it.
        bool any = false;
        for (const EveningEntry& entry : entries)
            for (const QString& text : entry.scores)
                if (const auto value = scoreValue(text)) {
                    low = std::min(low, *value);
                    high = std::max(high, *value);
                    any = true;
                }
        // No numbers, or nothing but zeros: a range of 10 keeps yOf() from dividing by zero.
        if (!any || high == low)
            high = low + 10;
        const qint64 step = niceStep(high - low, 5);
        // Both ends move outward to multiples of the step: scores from -130 to 600 have a step of
        // 200 and an axis from -200 to 600. Plain integer division would round -130 / 200 to 0 and
        // leave the lowest scores below the plot.
        low = qint64(std::floor(double(low) / step)) * step;
        high = qint64(std::ceil(double(high) / step)) * step;
        qreal axisWidth = 0;
        for (qint64 v = low; v <= high; v += step)
            axisWidth = std::max(axisWidth, metrics.horizontalAdvance(portuguese().toString(v)));
        const QRectF plot(axisWidth + 6, top + 2 * labelRow, m_width - axisWidth - 12,
                          height - 2 * labelRow - labelRow - 4);

        qint64 startMs = entries.empty() ? 0 : entries.front().wallMs;
        qint64 endMs = entries.empty() ? 0 : entries.back().wallMs;
        // An evening of less than a minute, or whose last entry is not later than its first, is
        // drawn as one minute, which also keeps xOf() from dividing by zero.
        if (endMs - startMs < 60000)
            endMs = startMs + 60000;
        const auto xOf = [&](qint64 ms) {
            return plot.left() + plot.width() * double(ms - startMs) / double(endMs - startMs);
        };
        // Measured up from the bottom, as y grows downward: on an axis from -200 to 600, a score
        // of 200 lies halfway up.
        const auto yOf = [&](qint64 score) {
            return plot.bottom() - plot.height() * double(score - low) / double(high - low);
        };

        p.setFont(text);
        // The score lines across.
        for (qint64 v = low; v <= high; v += step) {
            const qreal y = yOf(v);
            p.setPen(QPen(v == 0 ? Faint : Rule, v == 0 ? 0.8 : 0.4));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            p.setPen(Faint);
            p.drawText(QRectF(0, y - labelRow / 2, axisWidth + 2, labelRow),
                       Qt::AlignRight | Qt::AlignVCenter, portuguese().toString(v));
        }
        // The times below: whole minutes a step apart.
        const qint64 spanMinutes = (endMs - startMs) / 60000;
        // Takes the smallest spacing that covers the evening in 8 steps: for 200 minutes, 15
        // reaches only 120, so 30 is used. Past 32 hours the loop runs out and leaves 240. Each
        // spacing divides a day evenly, so the marks stay on round times after midnight.
        qint64 minutes = 1;
        for (const qint64 m : {1, 2, 5, 10, 15, 30, 60, 120, 240})
            if ((minutes = m) * 8 >= spanMinutes)
                break;
        const qint64 tick = minutes * 60000;
        const QDateTime startTime = QDateTime::fromMSecsSinceEpoch(startMs);
        // Marks are counted from midnight, not from the first entry. For a start at 19:47:30 and a
        // tick of 30 minutes, the remainder of 17:30 leads back to 19:30, which is left of the
        // plot, so the first mark is 20:00.
        const qint64 sinceMidnight = QTime(0, 0).msecsTo(startTime.time());
        qint64 first = startMs - sinceMidnight % tick;
        if (first < startMs)
            first += tick;
        p.setPen(QPen(Rule, 0.4));
        for (qint64 t = first; t <= endMs; t += tick) {
            const qreal x = xOf(t);
            p.setPen(QPen(Rule, 0.4));
            p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
            p.setPen(Faint);
            // Centred under its mark, but never past the margins.
            const QString label = QDateTime::fromMSecsSinceEpoch(t).toString(u"HH:mm");
            const qreal w = metrics.horizontalAdvance(label) + 2;
            const qreal left = std::clamp(x - w / 2, 0.0, m_width - w);
            p.drawText(QRectF(left, plot.bottom() + 3, w, labelRow), Qt::AlignCenter, label);
        }
        // The phases: a dashed line where each began, its name above, in two rows where two
        // would meet.
        qreal lastRight[2] = {-1e9, -1e9};
        for (const EveningEntry& entry : entries) {
            if (entry.kind != Kind::Phase)
                continue;
            const qreal x = xOf(entry.wallMs);
            QPen dashed(Faint, 0.6, Qt::DashLine);
            p.setPen(dashed);
            p.drawLine(QPointF(x, plot.top() - 2), QPointF(x, plot.bottom()));
            const QString name = reportPhaseName(entry.phase);
            const qreal w = metrics.horizontalAdvance(name);
            // Just right of its line, or pulled left so that a phase begun near the end keeps its
            // name inside the plot.
            const qreal left = std::min(x + 2, plot.right() - w);
            // Row 0, next to the plot, is tried first, then row 1 above it. A name needs more than
            // 4 points after the last one in its row; the start value of -1e9 lets the first name
            // in.
            const int row = left > lastRight[0] + 4 ? 0 : left > lastRight[1] + 4 ? 1 : -1;
            if (row < 0)
                continue; // no room for its name: the line alone
            lastRight[row] = left + w;
            p.setPen(Ink);
            p.drawText(QRectF(left, top + (1 - row) * labelRow, w + 1, labelRow),
                       Qt::AlignLeft | Qt::AlignVCenter, name);
        }
        p.setPen(QPen(Faint, 0.8));
        // Still in force when the score lines are drawn below, where a brush would fill the area
        // under each path.
        p.setBrush(Qt::NoBrush);
        p.drawRect(plot);

        // The lines, Oxbrin's first so that Tarvo's lies on top where they meet.
        p.setRenderHint(QPainter::Antialiasing, true);
        for (int slot = Scores::Teams; slot >= 1; --slot) {
            QPainterPath path;
            bool started = false;
            qreal lastY = 0;
            for (const EveningEntry& entry : entries) {
                // A score that is not a number adds no point, and the line runs on flat to the
                // next one that is.
                const auto value = scoreValue(entry.scores[slot - 1]);
                if (!value)
                    continue;
                const qreal x = xOf(entry.wallMs);
                const qreal y = yOf(*value);
                if (!started) {
                    path.moveTo(x, y);
                    started = true;
                } else {
                    // Across at the old score, then straight up or down: the score held until this
                    // entry, and a slanted line would show it changing gradually.
                    path.lineTo(x, lastY);
                    path.lineTo(x, y);
                }
                lastY = y;
            }
            // Carries the last score to the right edge. A team without a single numeric score
            // keeps an empty path and gets no line.
            if (started)
                path.lineTo(plot.right(), lastY);
            QPen pen(team_colours::of(slot), 1.8);
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawPath(path);
        }
        p.setRenderHint(QPainter::Antialiasing, false);

        // The legend.
        qreal y = top + height + 2;
        qreal x = plot.left();
        p.setFont(text);
        for (int slot = 1; slot <= Scores::Teams; ++slot) {
            const QString name = Scores::teamName(slot);
            p.fillRect(QRectF(x, y + labelRow / 2 - 1.5, 18, 3), team_colours::of(slot));
            p.setPen(Ink);
            const qreal w = metrics.horizontalAdvance(name);
            p.drawText(QRectF(x + 22, y, w + 2, labelRow), Qt::AlignLeft | Qt::AlignVCenter, name);
            x += 22 + w + 16;
        }
        return y + labelRow;
    }

    // Measures with the same font, width and wrapping as drawRow(); if they differed, a text could
    // run out of its row. The heights serve both paginate() and drawTable().
    void layOutRows() {
        m_columns = columnsFor(m_width);
        const std::array<QString, Scores::Teams> zero = {QStringLiteral("0"), QStringLiteral("0"),
                                                         QStringLiteral("0"), QStringLiteral("0")};
        // Points at the scores of the entry before, or at zeros for the first. Texts are compared,
        // not numbers, so scores that are not numeric can count as changed too.
        const std::array<QString, Scores::Teams>* before = &zero;
        for (const EveningEntry& entry : m_record.entries) {
            Row row;
            row.entry = &entry;
            row.time = timeOf(entry).toString(u"HH:mm:ss");
            row.phase = reportPhaseName(entry.phase);
            row.what = eveningEntryText(entry);
            row.italic = entry.kind != Kind::Step;
            for (int t = 0; t < Scores::Teams; ++t)
                row.changed[t] = entry.scores[t] != (*before)[t];
            before = &entry.scores;
            const QFontMetricsF metrics(reportFont(TextSize, false, row.italic));
            // The height of 1e6 stands for no limit, so only the column's inner width makes the
            // text wrap.
            const QRectF bound =
                metrics.boundingRect(QRectF(0, 0, m_columns.whatWidth - 2 * CellPad, 1e6),
                                     Qt::TextWordWrap | Qt::AlignLeft, row.what);
            // At least a line high: an empty description has no height of its own, but the time
            // and scores still need the room.
            row.height = std::max(bound.height(), metrics.height()) + 2 * CellPad;
            m_rows.push_back(std::move(row));
        }
    }

    qreal headerHeight() const {
        return QFontMetricsF(reportFont(TextSize, true)).height() + 2 * CellPad;
    }

    // Which rows go on which page: the first page's from where the chart ends, estimated the
    // same way it is drawn.
    void paginate() {
        // Repeats the sums of drawTable() without drawing. With a bottom at 700, a row of 15 at y
        // = 690 would end at 705, so it opens a new page and starts below the column header there.
        m_pages = 1;
        qreal y = firstTableTop();
        const qreal bottom = m_height - footerHeight();
        bool fresh = true;
        for (std::size_t k = 0; k < m_rows.size(); ++k) {
            // True only for the first row: the table's heading stands on the first page alone,
            // while later pages begin with the column header.
            if (fresh) {
                y += headingHeightForTable() + headerHeight();
                fresh = false;
            }
            if (y + m_rows[k].height > bottom) {
                ++m_pages;
                y = headerHeight();
            }
            y += m_rows[k].height;
        }
    }

    qreal headingHeightForTable() const {
        return QFontMetricsF(reportFont(TextSize + 3, true)).height() + 4;
    }

    // Where the table begins on the first page (the same sums as the drawing's).
    qreal firstTableTop() const {
        // Adds up in drawing order: title, heading lines, team boxes, chart with its legend, and a
        // last gap of 16.
        qreal y = QFontMetricsF(reportFont(16, true)).height() + 4;
        const qreal line = QFontMetricsF(reportFont(TextSize + 1)).height() + 1;
        y += 2 * line;
        if (m_record.partLost || !m_record.problem.isEmpty())
            y += line;
        y += 10 + QFontMetricsF(reportFont(TextSize + 2, true)).height() +
             QFontMetricsF(reportFont(18, true)).height() + 10;
        y += 14 + QFontMetricsF(reportFont(TextSize + 3, true)).height() + 4;
        y += std::clamp(m_height * 0.4, 160.0, 300.0) + 2 +
             QFontMetricsF(reportFont(TextSize)).height() + 2;
        return y + 16;
    }

    void drawHeader(qreal y) {
        const Columns& c = m_columns;
        const qreal h = headerHeight();
        p.fillRect(QRectF(0, y, c.width, h), QColor(0xDD, 0xDD, 0xDD));
        p.setFont(reportFont(TextSize, true));
        p.setPen(Ink);
        const auto cell = [&](qreal x, qreal w, const QString& text, Qt::Alignment align) {
            p.drawText(QRectF(x + CellPad, y, w - 2 * CellPad, h), align | Qt::AlignVCenter, text);
        };
        cell(c.time, c.timeWidth, QStringLiteral("Hora"), Qt::AlignLeft);
        cell(c.phase, c.phaseWidth, QStringLiteral("Fase"), Qt::AlignLeft);
        cell(c.what, c.whatWidth, QStringLiteral("O que aconteceu"), Qt::AlignLeft);
        for (int slot = 1; slot <= Scores::Teams; ++slot) {
            p.setPen(team_colours::of(slot));
            cell(c.scores + (slot - 1) * c.scoreWidth, c.scoreWidth, Scores::teamName(slot),
                 Qt::AlignRight);
        }
        p.setPen(QPen(Ink, 0.6));
        p.drawLine(QPointF(0, y + h), QPointF(c.width, y + h));
    }

    void drawRow(const Row& row, qreal y, bool striped) {
        const Columns& c = m_columns;
        if (striped)
            p.fillRect(QRectF(0, y, c.width, row.height), Stripe);
        const QFont plain = reportFont(TextSize, false, row.italic);
        const QFont bold = reportFont(TextSize, true, row.italic);
        p.setPen(Ink);
        p.setFont(plain);
        // Only its top and height are used; at() puts in the left edge and width of each cell.
        const QRectF line(0, y + CellPad, 0, row.height - 2 * CellPad);
        const auto at = [&](qreal x, qreal w) {
            return QRectF(x + CellPad, line.top(), w - 2 * CellPad, line.height());
        };
        p.drawText(at(c.time, c.timeWidth), Qt::AlignLeft | Qt::AlignTop, row.time);
        p.drawText(at(c.phase, c.phaseWidth), Qt::AlignLeft | Qt::AlignTop, row.phase);
        p.drawText(at(c.what, c.whatWidth), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   row.what);
        for (int t = 0; t < Scores::Teams; ++t) {
            // The same font measures and draws the score, as bold is wider. A score too wide for
            // its column loses its beginning and keeps its last digits.
            const QFont& font = row.changed[t] ? bold : plain;
            p.setFont(font);
            const QRectF cell = at(c.scores + t * c.scoreWidth, c.scoreWidth);
            p.drawText(
                cell, Qt::AlignRight | Qt::AlignTop,
                QFontMetricsF(font).elidedText(row.entry->scores[t], Qt::ElideLeft, cell.width()));
        }
    }

    void drawTable(qreal y) {
        const QFont heading = reportFont(TextSize + 3, true);
        p.setFont(heading);
        p.setPen(Ink);
        const qreal bottom = m_height - footerHeight();
        if (m_rows.empty()) {
            p.drawText(QRectF(0, y, m_width, headingHeightForTable()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("O registro não tem entradas."));
            return;
        }
        p.drawText(QRectF(0, y, m_width, headingHeightForTable() - 4),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("O registro da noite"));
        y += headingHeightForTable();
        drawHeader(y);
        y += headerHeight();
        for (std::size_t k = 0; k < m_rows.size(); ++k) {
            // The same test as in paginate(); if the two parted, the footers would give a wrong
            // total.
            if (y + m_rows[k].height > bottom) {
                newPage();
                y = 0;
                drawHeader(y);
                y += headerHeight();
            }
            // Counted over the whole table, so the stripes carry on across a page break.
            drawRow(m_rows[k], y, k % 2 == 1);
            y += m_rows[k].height;
        }
        p.setPen(QPen(Ink, 0.6));
        p.drawLine(QPointF(0, y), QPointF(m_columns.width, y));
    }

    QPainter& p;
    QPagedPaintDevice& m_device;
    const EveningRecord& m_record;
    qreal m_width = 0, m_height = 0, m_scale = 1;
    Columns m_columns;
    std::vector<Row> m_rows;
    // Pages begun so far, against the total that paginate() works out beforehand.
    int m_page = 0;
    int m_pages = 1;
};

} // namespace

QString reportPhaseName(Phase phase) {
    switch (phase) {
    case Phase::DirectQuestions:
        return QStringLiteral("Fase I");
    case Phase::Challenges:
        return QStringLiteral("Fase II");
    case Phase::Quotes:
        return QStringLiteral("Fase III");
    case Phase::Puzzle:
        return QStringLiteral("Fase IV");
    case Phase::Final:
        return QStringLiteral("Fase V");
    case Phase::None:
        break;
    }
    return {};
}

bool paintEveningReport(const EveningRecord& record, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    Painter(painter, device, record).paint();
    // Ended here and not by the destructor, so that the result can be returned; a PDF is complete
    // only once its painter has ended.
    return painter.end();
}

// The header and the rows follow one order: six fixed fields, the four scores, then presses and
// margins. A column added to one has to go in the same place in the other.
QByteArray eveningReportCsv(const EveningRecord& record) {
    QStringList header = {QStringLiteral("hora"),  QStringLiteral("fase"),
                          QStringLiteral("tipo"),  QStringLiteral("equipe"),
                          QStringLiteral("o que"), QStringLiteral("pontos")};
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        header << Scores::teamName(slot);
    header << QStringLiteral("toques") << QStringLiteral("margens (ms)");
    QString out = csvLine(header);
    for (const EveningEntry& entry : record.entries) {
        QStringList fields;
        // Qt writes a local time in ISO form without its offset, so it is first given a fixed one,
        // which adds an ending such as "-03:00". A team outside the slots and points of 0 leave
        // their fields empty.
        fields << timeOf(entry)
                      .toOffsetFromUtc(timeOf(entry).offsetFromUtc())
                      .toString(Qt::ISODateWithMs)
               << reportPhaseName(entry.phase) << kindName(entry.kind)
               << (entry.team >= 1 && entry.team <= Scores::Teams ? Scores::teamName(entry.team)
                                                                  : QString())
               << eveningEntryText(entry)
               << (entry.points != 0 ? QString::number(entry.points) : QString());
        for (const QString& score : entry.scores)
            fields << score;
        QStringList presses, margins;
        // Without presses both fields stay empty. The two lists are filled in step, so a margin
        // stands at the same place as its press.
        if (const EveningEntry::Press* first = firstPress(entry)) {
            for (const EveningEntry::Press& press : entry.presses) {
                presses << Scores::teamName(press.team) + QStringLiteral(" (") +
                               buzzSourceName(press.source) + u')';
                // Nanoseconds to milliseconds: a press 12345678 ns after the first gives "12.346",
                // and the first itself "0.000".
                margins << QString::number(double(press.pressedAtNs - first->pressedAtNs) / 1e6,
                                           'f', 3);
            }
        }
        fields << presses.join(QStringLiteral("; ")) << margins.join(QStringLiteral("; "));
        out += csvLine(fields);
    }
    return out.toUtf8();
}
