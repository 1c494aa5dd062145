// The evening's report as the host reads it: the PDF's text (pdftotext) and its chart's colours
// (pdftoppm) on A4 and Letter, the table flowing over pages with its header on each and no
// column cut at the page's edge, the CSV's rows read back, and files that are not files left
// alone.
#include "report/evening_report.h"
#include "report/report_file.h"
#include "report/team_colours.h"
#include "scripted_evening.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// A poppler tool's output, or a failure.
QString poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    // A tool that is absent, runs over a minute or exits with an error gives its complaint as the
    // returned text, in angle brackets. Nothing is asserted here: the callers look for words in
    // the text, fail on not finding them, and several print it.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pages count from 1, and 0 takes the whole document. With layout the columns keep their places on
// the line, which pdfRows() and the summary check need; without it pdftotext gives the text in
// reading order, better for finding a phrase.
QString pdfText(const QString& pdf, int page = 0, bool layout = true) {
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    if (page > 0)
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    // The last "-" sends the text to standard output, where poppler() collects it, rather than to
    // a file beside the PDF.
    return poppler(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
}

// If pdfinfo fails, the pattern finds nothing and the empty capture turns into 0, so a caller has
// to check for at least one page before looping over them.
int pageCount(const QString& pdf) {
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(poppler(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

QString simplified(const QString& text) {
    return text.simplified();
}

// A row of the PDF's table as pdftotext lays it out: the line that begins with its time, and the
// lines below it that carry on its text.
struct PdfRow {
    // The phase is empty when the row names none; what holds the text with its wrapped lines
    // joined by single spaces, and scores has the teams in column order.
    QString time, phase, what;
    QStringList scores;
};

// Reads the table a line at a time: a time at the start of a line opens a row, further lines are
// added to it, and a blank line, page footer or table header closes it. Text met while no row is
// open, such as the summary above the table, is passed over.
std::vector<PdfRow> pdfRows(const QString& text) {
    const QRegularExpression start(QStringLiteral("^\\s*(\\d\\d:\\d\\d:\\d\\d)\\s+(.*)$"));
    std::vector<PdfRow> rows;
    bool open = false;
    for (const QString& line : text.split(u'\n')) {
        // pdftotext ends each page with a form feed, which lands at the head of the next page's
        // first line. Simplifying strips it, so a header or footer there is still known by its
        // beginning.
        const QString plain = line.simplified();
        if (const QRegularExpressionMatch m = start.match(line); m.hasMatch()) {
            QStringList words = m.captured(2).simplified().split(u' ');
            PdfRow row;
            row.time = m.captured(1);
            // A phase is two words, "Fase" and its numeral, so both are taken off the front. A row
            // without one keeps an empty phase and its words all go on to the scores and the text.
            if (words.size() >= 2 && words[0] == QLatin1String("Fase")) {
                row.phase = words.takeFirst();
                row.phase += u' ' + words.takeFirst();
            }
            // The text has no fixed number of words, so the scores are taken from the end and each
            // is put in front of the last: "uma nota 10 0 5 0" gives up 0, 5, 0 and 10, which
            // leaves the scores as 10 0 5 0 and the text as "uma nota". A score must be one word
            // for this to work.
            for (int t = 0; t < Scores::Teams && !words.isEmpty(); ++t)
                row.scores.prepend(words.takeLast());
            row.what = words.join(u' ');
            rows.push_back(row);
            open = true;
        } else if (plain.isEmpty() || plain.startsWith(QLatin1String("Zendrilo ·")) ||
                   plain.startsWith(QLatin1String("Hora Fase"))) {
            // Closing the row here keeps the footer and the repeated header out of its text. It
            // also means that a row must stay on one page to be read whole.
            open = false;
        } else if (open) {
            // The trim matters when the line with the time held no text, only the scores: the
            // joining space would otherwise lead.
            rows.back().what = (rows.back().what + u' ' + plain).trimmed();
        }
    }
    return rows;
}

// RFC 4180: fields in quotes may hold commas, quotes doubled and line ends.
QList<QStringList> parseCsv(const QString& text, QString* problem) {
    // The problem is written only when there is one, so the caller passes in an empty string. A
    // bare quote or line end stops the reading and gives no rows; a fault seen only at the end of
    // the text still returns the rows read before it.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote has to be tried before a closing one. In "a,""b""" the first pair
            // adds one quote, the pair after b another, and the single quote left closes the
            // field, which reads a,"b".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // Inside quotes a comma or a line end is plain data and splits nothing.
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            wasQuoted = false;
            // Steps over the line feed of the pair; met on its own in the next turn it would be
            // refused as a bare one.
            ++i;
        } else if (c == u'"' || c == u'\n' || c == u'\r') {
            *problem = QStringLiteral("a bare %1 at %2").arg(c).arg(i);
            return {};
        } else {
            field += c;
        }
    }
    // The open quote is asked about first because such a field has swallowed the rest of the text,
    // its line ends too, and would otherwise be reported as a missing line end.
    if (quoted)
        *problem = QStringLiteral("a quote left open");
    else if (!field.isEmpty() || !row.isEmpty())
        *problem = QStringLiteral("the last row has no line end");
    return rows;
}

// Pixels of the page image within a small distance of the colour (the lines' edges are
// smoothed).
int pixelsOf(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The distance is the sum of the differences in red, green and blue: 13 off in each
            // makes 39 and counts, 14 off in each makes 42 and does not.
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                40)
                ++count;
        }
    return count;
}

// Local time, as eveningStartMs() builds it, so the first entry reads 20:00:00 in whatever time
// zone the test runs.
QString hhmmss(const EveningEntry& entry) {
    return QDateTime::fromMSecsSinceEpoch(entry.wallMs).toString(u"HH:mm:ss");
}

} // namespace

// Each report test makes the scripted evening, has it written or printed into one temporary
// folder, and compares what comes back with the record itself rather than with a stored copy. The
// PDFs are read by poppler's pdftotext, pdfinfo and pdftoppm, which have to be installed, and the
// CSV by parseCsv(), which has a test of its own.
class TestEveningReport : public QObject {
    Q_OBJECT
private:
    // Shared by all the tests and removed with the test object. The rows of a data-driven test
    // write over the same name, so a report also has to replace an earlier one.
    QTemporaryDir m_dir;

    // Gives the path, or an empty string when the report was not written; the reason then goes to
    // the log, as callers check only for emptiness. Nothing but the ending of the name tells a CSV
    // from a PDF here.
    QString write(const EveningRecord& record, const QString& name, QPageSize::PageSizeId paper) {
        const QString path = m_dir.filePath(name);
        const QString problem = writeEveningReport(record, path, paper);
        if (!problem.isEmpty())
            qWarning("%s", qPrintable(problem));
        return problem.isEmpty() ? path : QString();
    }

private slots:
    // Qt Test runs this first and skips the other tests if it fails, so they can use the folder
    // without asking.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void paper_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("rounds");
        // Only searched for within pdfinfo's output, so a part such as "(A4)" is enough. A point
        // is 1/72 inch: Letter's 8.5 by 11 inches make 612 by 792.
        QTest::addColumn<QString>("pageSize"); // as pdfinfo says it, in points
        QTest::newRow("A4") << int(QPageSize::A4) << 1 << "595 x 842 pts (A4)";
        QTest::newRow("Letter") << int(QPageSize::Letter) << 1 << "612 x 792 pts (letter)";
        QTest::newRow("A4, a long evening") << int(QPageSize::A4) << 6 << "(A4)";
        QTest::newRow("Letter, a long evening") << int(QPageSize::Letter) << 6 << "(letter)";
    }

    // The teams, their final scores, the evening's span and every entry's row, in order, with
    // its phase, its text and the scores after it; the paper asked for.
    void paper() {
        QFETCH(int, paper);
        QFETCH(int, rounds);
        QFETCH(QString, pageSize);
        const EveningRecord record = scripted::evening(rounds);
        const QString pdf =
            write(record, QStringLiteral("evening.pdf"), QPageSize::PageSizeId(paper));
        QVERIFY(!pdf.isEmpty());
        QVERIFY2(poppler(QStringLiteral("pdfinfo"), {pdf}).contains(pageSize),
                 qPrintable(poppler(QStringLiteral("pdfinfo"), {pdf})));

        // The first page: the folder, the day and the span, the teams and their final scores.
        const QString first = simplified(pdfText(pdf, 1, false));
        QVERIFY2(first.contains(QLatin1String("Pasta: /srv/quiz/sexta-feira/")), qPrintable(first));
        const QString last = hhmmss(record.entries.back());
        QVERIFY2(first.contains("Noite: sexta-feira, 14 de março de 2025, das 20:00:00 às " + last),
                 qPrintable(first));
        // The closing entry is copied from the one before it, so it carries the scores the evening
        // ended with.
        const std::array<QString, Scores::Teams>& finals = record.entries.back().scores;
        // Only the first thirteen lines: the table further down has the same names and scores, and
        // a match there would hide a summary that lacks them.
        const QString summary = simplified(pdfText(pdf, 1, true).section(u'\n', 0, 12));
        QString expected;
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            expected += Scores::teamName(slot) + u' ';
        QVERIFY2(summary.contains(expected.trimmed()), qPrintable(summary));
        QVERIFY2(summary.contains(QStringList(finals.begin(), finals.end()).join(u' ')),
                 qPrintable(summary));
        // Not all zero: the evening's scores are there to be seen.
        QVERIFY(finals != (std::array<QString, 4>{"0", "0", "0", "0"}));
        // The phases marked on the chart (a long evening's many may leave some unnamed).
        if (rounds == 1)
            for (const QString phase : {"Fase I", "Fase III", "Fase IV", "Fase V"})
                QVERIFY2(first.contains(phase), qPrintable(phase));

        // Every entry a row, in order.
        const std::vector<PdfRow> rows = pdfRows(pdfText(pdf));
        // Ends the test on a mismatch, so the loop below can use one index for both lists.
        QCOMPARE(rows.size(), record.entries.size());
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const EveningEntry& entry = record.entries[k];
            const QString at = QStringLiteral("row %1").arg(k);
            QVERIFY2(rows[k].time == hhmmss(entry), qPrintable(at + ": " + rows[k].time));
            QVERIFY2(rows[k].phase == reportPhaseName(entry.phase),
                     qPrintable(at + ": " + rows[k].phase));
            // Both sides are simplified because a long text is wrapped in its column and pdfRows()
            // joins the pieces with one space; a word broken in two would not match.
            QVERIFY2(rows[k].what == simplified(eveningEntryText(entry)),
                     qPrintable(at + ": " + rows[k].what + " | " + eveningEntryText(entry)));
            QVERIFY2(rows[k].scores == QStringList(entry.scores.begin(), entry.scores.end()),
                     qPrintable(at + ": " + rows[k].scores.join(u' ')));
        }
        // A race with its margin.
        const auto race = std::find_if(rows.begin(), rows.end(), [](const PdfRow& row) {
            return row.what.startsWith(QLatin1String("corrida:"));
        });
        // Has to come before race is dereferenced.
        QVERIFY(race != rows.end());
        // The script has team 3 press 1500000 ns after team 2, which is 1.5 ms. The PDF writes it
        // with a decimal comma, the CSV with a point and three decimals.
        QVERIFY2(race->what.contains(QLatin1String("Melko (controle) 1,5 ms depois")),
                 qPrintable(race->what));

        // The table's header on each of its pages; the long evening takes more than one.
        const int pages = pageCount(pdf);
        // With no pages the loop below would run zero times and check nothing.
        QVERIFY(pages >= 1);
        if (rounds > 1)
            QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        for (int page = 1; page <= pages; ++page) {
            const QString text = simplified(pdfText(pdf, page));
            QVERIFY2(text.contains(QLatin1String("Hora Fase O que aconteceu Tarvo Quenda Melko "
                                                 "Oxbrin")),
                     qPrintable(QStringLiteral("page %1: %2").arg(page).arg(text)));
            QVERIFY(text.contains(QStringLiteral("página %1 de %2").arg(page).arg(pages)));
        }

        // Nothing beyond the margins (15 mm, 42.5 pt, less a little for the glyphs' sides).
        const QString boxes = poppler(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // With -bbox pdftotext writes markup instead of text: each page's size, and each word with
        // its box, in points measured from the page's top left corner.
        const QRegularExpression page(
            QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
        const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
            "([^<]*)<"));
        // The first page's size serves for the words of every page, as the report uses one paper
        // throughout.
        const QRegularExpressionMatch size = page.match(boxes);
        QVERIFY(size.hasMatch());
        const double width = size.captured(1).toDouble();
        const double height = size.captured(2).toDouble();
        int words = 0;
        for (auto it = word.globalMatch(boxes); it.hasNext(); ++words) {
            const QRegularExpressionMatch w = it.next();
            const QString where = w.captured(5) + u' ' + w.captured(0);
            // 42.5 less 2.5 for the glyphs gives the 40. On A4, 595 points wide, a word has to lie
            // between 40 and 555 across.
            QVERIFY2(w.captured(1).toDouble() >= 40 && w.captured(2).toDouble() >= 40,
                     qPrintable(where));
            QVERIFY2(w.captured(3).toDouble() <= width - 40 &&
                         w.captured(4).toDouble() <= height - 40,
                     qPrintable(where));
        }
        // Shows that the pattern did find words; with none, the loop would have passed without
        // checking a box.
        QVERIFY(words > 100);
    }

    void chartColours_data() {
        QTest::addColumn<int>("paper");
        QTest::newRow("A4") << int(QPageSize::A4);
        QTest::newRow("Letter") << int(QPageSize::Letter);
    }

    // The first page, printed: each team's colour in its line, its legend and its score's box.
    void chartColours() {
        QFETCH(int, paper);
        const QString pdf =
            write(scripted::evening(), QStringLiteral("colours.pdf"), QPageSize::PageSizeId(paper));
        QVERIFY(!pdf.isEmpty());
        const QString prefix = m_dir.filePath(QStringLiteral("colours"));
        // At 72 dots per inch a pixel is a point, so an A4 page is about 595 by 842 pixels. With
        // -singlefile no page number is added, and the image is the prefix plus ".png".
        poppler(QStringLiteral("pdftoppm"),
                {"-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, prefix});
        const QImage image(prefix + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        for (int slot = 1; slot <= Scores::Teams; ++slot) {
            const int found = pixelsOf(image, team_colours::of(slot));
            QVERIFY2(found > 300, qPrintable(QStringLiteral("%1: %2 pixels of %3")
                                                 .arg(Scores::teamName(slot))
                                                 .arg(found)
                                                 .arg(team_colours::of(slot).name())));
        }
        // And no two colours alike: each far from the others.
        for (int a = 1; a <= Scores::Teams; ++a)
            for (int b = a + 1; b <= Scores::Teams; ++b) {
                // More than 150 apart also keeps the counts above separate: a pixel within 40 of
                // two colours would put them less than 80 from each other.
                const QColor x = team_colours::of(a), y = team_colours::of(b);
                QVERIFY(std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) +
                            std::abs(x.blue() - y.blue()) >
                        150);
            }
    }

    // The CSV: a header row with the team names, then an entry's row each, its fields as the
    // entry has them.
    void csvRows() {
        const EveningRecord record = scripted::evening();
        const QString path = write(record, QStringLiteral("evening.csv"), QPageSize::A4);
        QVERIFY(!path.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Checked on the raw bytes, because fromUtf8() quietly puts a replacement character for
        // what it cannot decode.
        QVERIFY(QByteArrayView(bytes).isValidUtf8());
        QString problem;
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes), &problem);
        QCOMPARE(problem, QString());
        QCOMPARE(rows.size(), qsizetype(record.entries.size() + 1));
        QCOMPARE(rows[0], (QStringList{"hora", "fase", "tipo", "equipe", "o que", "pontos", "Tarvo",
                                       "Quenda", "Melko", "Oxbrin", "toques", "margens (ms)"}));
        // Set when a race and the quoted note are met, and verified after the loop: without them
        // the checks made only for a race could be passed over unnoticed.
        bool race = false, quoted = false;
        for (qsizetype k = 1; k < rows.size(); ++k) {
            const QStringList& row = rows[k];
            // Row 0 is the header, so row k belongs to entry k - 1.
            const EveningEntry& entry = record.entries[std::size_t(k - 1)];
            QCOMPARE(row.size(), rows[0].size());
            const QDateTime time = QDateTime::fromString(row[0], Qt::ISODateWithMs);
            QVERIFY2(time.isValid(), qPrintable(row[0]));
            // A time without an offset would be read as local time and still compare equal below,
            // yet mean another instant on a computer in another zone; the text must therefore end
            // in Z or an offset.
            QVERIFY2(row[0].contains(QRegularExpression(QStringLiteral("(Z|[+-]\\d\\d:\\d\\d)$"))),
                     qPrintable(row[0]));
            QCOMPARE(time.toMSecsSinceEpoch(), entry.wallMs);
            QCOMPARE(row[1], reportPhaseName(entry.phase));
            QCOMPARE(row[3], entry.team ? Scores::teamName(entry.team) : QString());
            QCOMPARE(row[4], eveningEntryText(entry));
            // Zero points, like team 0 above, mean that the entry has none, and leave the field
            // empty.
            QCOMPARE(row[5], entry.points ? QString::number(entry.points) : QString());
            QCOMPARE(row.mid(6, 4), QStringList(entry.scores.begin(), entry.scores.end()));
            if (entry.kind == EveningEntry::Kind::Race) {
                race = true;
                QCOMPARE(row[2], QStringLiteral("corrida"));
                QCOMPARE(row[10], QStringLiteral("Quenda (tecla); Melko (controle)"));
                // Each margin is counted from the first press, so the winner's is 0.000.
                QCOMPARE(row[11], QStringLiteral("0.000; 1.500"));
            } else {
                QCOMPARE(row[10], QString());
            }
            quoted = quoted || row[4] == QLatin1String("autor mostrado: Brenmyr, \"o velho\"");
        }
        QVERIFY(race);
        QVERIFY(quoted);
        // parseCsv() has undone the quoting, so the bytes are searched for it: the note's own
        // quotes are doubled, and the last pair followed by the closing quote makes three.
        QVERIFY(bytes.contains("\"autor mostrado: Brenmyr, \"\"o velho\"\"\""));
        QCOMPARE(rows[1][2], QStringLiteral("início"));
        QCOMPARE(rows.last()[2], QStringLiteral("fim"));
    }

    // The test's parser itself refuses what RFC 4180 does not allow.
    void csvParser_data() {
        QTest::addColumn<QString>("text");
        // The beginning of the message expected, as parseCsv() adds the position: for a"b it says
        // that the bare quote is at 1. Empty means that the text must be accepted.
        QTest::addColumn<QString>("problem");
        // The fields of the first row, or 0 to leave them unchecked.
        QTest::addColumn<int>("fields");
        QTest::newRow("plain") << "a,b\r\n"
                               << "" << 2;
        QTest::newRow("quoted comma and quotes") << "\"a,\"\"b\"\"\",c\r\n"
                                                 << "" << 2;
        QTest::newRow("a bare quote") << "a\"b,c\r\n"
                                      << "a bare \"" << 0;
        QTest::newRow("a bare line feed") << "a\nb\r\n"
                                          << "a bare \n"
                                          << 0;
        QTest::newRow("a quote left open") << "\"a,b\r\n"
                                           << "a quote left open" << 0;
    }
    void csvParser() {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QFETCH(int, fields);
        QString found;
        const QList<QStringList> rows = parseCsv(text, &found);
        // Every string starts with an empty one, so an accepted text needs its own test:
        // startsWith() alone would let any complaint through.
        QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.startsWith(problem),
                 qPrintable(found));
        if (fields)
            QCOMPARE(rows.value(0).size(), fields);
    }

    // The print dialog's printer, printing to a file: the same pages.
    void printer() {
        QPrinter printer(QPrinter::HighResolution);
        // Format, file and paper are set before the painting starts, since QPrinter does not
        // change its output while it is printing.
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        const EveningRecord record = scripted::evening();
        QVERIFY(paintEveningReport(record, printer));
        const std::vector<PdfRow> rows = pdfRows(pdfText(pdf));
        // Comes before back(), which needs at least one row.
        QCOMPARE(rows.size(), record.entries.size());
        QCOMPARE(rows.back().what, QStringLiteral("fim do concurso"));
    }

    // What is there and is not a regular file is left as it was, and said why.
    void notAFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("a folder, PDF") << "folder"
                                       << "is a folder";
        QTest::newRow("a folder, CSV") << "folder.csv"
                                       << "is a folder";
        QTest::newRow("a pipe") << "pipe.pdf"
                                << "is not a regular file";
        QTest::newRow("in no folder") << "missing/report.pdf"
                                      << "cannot be written";
    }
    void notAFile() {
        QFETCH(QString, name);
        QFETCH(QString, why);
        const QString path = m_dir.filePath(name);
        // The folder gets something inside it, so that the check after the call can tell that it
        // was neither replaced nor emptied.
        if (name.startsWith(QLatin1String("folder")))
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        // Nothing reads this pipe, and a plain open for writing would wait for a reader without
        // end; the refusal has to come from looking at what the path is.
        if (name.startsWith(QLatin1String("pipe")))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const QString problem = writeEveningReport(scripted::evening(), path);
        QVERIFY2(problem.contains(why), qPrintable(problem));
        QVERIFY(!problem.contains(u'\n'));
        if (name.startsWith(QLatin1String("folder")))
            QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
        // Still a pipe: a finished file renamed over it would have left a regular file under the
        // same name.
        if (name.startsWith(QLatin1String("pipe"))) {
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
            QVERIFY(S_ISFIFO(info.st_mode));
        }
        // No partly written file may stay beside the target under a longer name, such as
        // pipe.pdf.x. The whole shared folder is searched, so leftovers of tests run earlier count
        // too.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.pdf.*"), "*.csv.*"}).size(), 0);
    }
};

// The main function made here also creates the Qt application object, which the fonts and the
// painting of text need.
QTEST_MAIN(TestEveningReport)
#include "test_evening_report.moc"
