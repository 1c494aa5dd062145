// Bank files as they may come to the host: each of the four banks in every shape a file can
// take, shown through the host's clicks on the page that shows its first item and on the
// inspection page. (Banks that cannot be opened: test_banks, unopenableBank.)
#include "app/main_window.h"
#include "banks/banks.h"
#include "base/windows1252.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "widgets/cell.h"
#include "widgets/edit_box.h"
#include "widgets/label.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// The first item of each bank after a heading line, with Windows-1252 letters in it.
const QStringList items[] = {
    {"Fase I", "Qual é a questão?", "A ação", "B", "C", "D", "1"},
    {"Fase II", "Desafio nº 1", "A", "B ãé", "C", "D", "2"},
    {"Citações", "Quem cala consente.", "Tolvask"},
    {"Forca", "Palavras", "AÇÃO-", "SOL-", "RUA-"},
};

QByteArray joined(const QStringList& lines, const QByteArray& end,
                  QByteArray (*encode)(const QString&)) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encode(line) + end;
    return bytes;
}

QByteArray windows1252(const QString& text) {
    return bankBytes({text}).chopped(2);
}

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// Every line as the host sees it once a UTF-8 file is read byte for byte.
QStringList asRead(const QStringList& lines) {
    QStringList read;
    for (const QString& line : lines)
        read << decodeWindows1252(line.toUtf8());
    return read;
}

// The lines a file of these bytes holds, by the rule: a NUL ends the text, and CR LF, a lone
// CR and a lone LF each end a line.
QStringList linesOf(const QByteArray& bytes) {
    const QByteArray text =
        bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    QStringList lines = decodeWindows1252(text).split(QRegularExpression("\r\n|\r|\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray garbage() {
    QRandomGenerator random(1996);
    QByteArray bytes(64 * 1024, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(1, 256)); // a NUL would end it at once
    bytes[40000] = '\0';
    return bytes;
}

// What the host sees of the bank's first item, on the page that shows it: the question and
// its four answers; the quote and whether Tolvask turns red at the reveal; the clue and the
// letters of the three rows. Then line 0 of the bank on the inspection page.
QStringList seenOnScreen(Fixture& f, int bank) {
    QStringList seen;
    f.click(f.page() == ids::Intro ? ids::IntroArtwork : ids::WinnerHeading);
    switch (bank) {
    case 1:
    case 2:
        f.click(ids::menuPhase(bank));
        f.click(ids::tile(bank, 1, 1));
        seen << f.text(ids::QuestionText);
        for (int answer = 0; answer < 4; ++answer)
            seen << f.text(ids::answer(answer));
        f.click(ids::QuestionTitle);
        f.click(bank == 1 ? ids::PhaseOneTitle : ids::PhaseTwoTitle);
        break;
    case 3:
        f.click(ids::menuPhase(3));
        f.click(ids::Quote);
        f.click(ids::QuoteOr);
        seen << f.text(ids::Quote)
             << (f.textColor(ids::Tolvask) == QColor(0xFF, 0, 0) ? "red" : "black");
        f.click(ids::QuotesTitle);
        break;
    case 4:
        f.click(ids::menuPhase(4));
        seen << f.text(ids::Clue);
        for (int row = 1; row <= 3; ++row) {
            QString letters;
            for (int column = 1; column <= 13; ++column) {
                auto* c = f.widget<zw::Cell>(ids::cell(row, column));
                if (c->backgroundColor() == QColor(Qt::white))
                    letters += c->text();
            }
            seen << letters;
        }
        f.click(ids::PuzzleTitle);
        break;
    }
    f.click(ids::OpenInspection);
    seen << f.widget<zw::PlainTextEdit>(ids::bankView(bank))->line(0);
    return seen;
}

// The same from the lines the bank holds: what the pages are to show.
QStringList expectedOnScreen(int bank, const QStringList& lines) {
    auto line = [&](int k) { return lines.value(k).left(Banks::ItemLength); };
    QStringList seen;
    if (bank <= 2) {
        for (int k = 1; k <= 5; ++k)
            seen << line(k);
    } else if (bank == 3) {
        seen << line(1) << (line(2) == "Tolvask" ? "red" : "black");
    } else {
        seen << line(1);
        for (int k = 2; k <= 4; ++k) {
            const QString word = line(k);
            seen << word.left(word.indexOf('-') < 0 ? word.size() : word.indexOf('-')).left(13);
        }
    }
    return seen << lines.value(0);
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void bankFiles_data() {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QByteArray>("bytes");
        // The lines the host is to find in the bank, or, for a refused file, the failure.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("failure");
        const QByteArray crlf("\r\n");
        const QByteArray huge(1024 * 1024, 'm');
        const QByteArray rubbish = garbage();
        for (int bank = 1; bank <= 4; ++bank) {
            const QStringList& lines = items[bank - 1];
            auto row = [&](const char* kind) -> QTestData& {
                return QTest::addRow("bank %d, %s", bank, kind) << bank;
            };
            row("Windows-1252, CR LF") << joined(lines, crlf, windows1252) << lines << "";
            row("empty") << QByteArray() << QStringList() << "";
            row("only NUL bytes") << QByteArray(4096, '\0') << QStringList() << "";
            row("UTF-8 with a byte-order mark")
                << "\xEF\xBB\xBF" + joined(lines, crlf, utf8)
                << asRead(QStringList{QChar(0xFEFF) + lines[0]} + lines.mid(1)) << "";
            row("UTF-8 without one") << joined(lines, crlf, utf8) << asRead(lines) << "";
            row("lone CR") << joined(lines, "\r", windows1252) << lines << "";
            row("lone LF") << joined(lines, "\n", windows1252) << lines << "";
            QStringList doubled;
            for (const QString& line : lines)
                doubled << line << QString();
            row("LF CR, two line ends each") << joined(lines, "\n\r", windows1252) << doubled << "";
            QStringList longFirst = lines;
            longFirst[1] = QString::fromLatin1(huge);
            row("a 1 MiB line") << joined(longFirst, crlf, windows1252) << longFirst << "";
            row("binary garbage") << rubbish << linesOf(rubbish) << "";
            // Over the capacity, the bank keeps what the window was built with.
            row("over the memo capacity")
                << QByteArray() // written by the test: four of them would fill the memory
                << (bank == 3 ? QStringList() : QStringList{"bqfase1"})
                << "Text exceeds memo capacity";
        }
    }
    void bankFiles() {
        QFETCH(int, bank);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(QString, failure);
        Fixture f;
        f.writeSampleBanks();
        f.writeBank(bank, failure.isEmpty() ? bytes : QByteArray(Banks::Capacity + 1, 'z'));
        f.start();
        const QStringList failures = failure.isEmpty() ? QStringList() : QStringList{failure};
        QCOMPARE(f.failures, failures);
        QCOMPARE(f.page(), failure.isEmpty() ? ids::Intro : ids::Winner);
        QCOMPARE(seenOnScreen(f, bank), expectedOnScreen(bank, lines));
        QCOMPARE(f.failures, failures);
    }
};

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
