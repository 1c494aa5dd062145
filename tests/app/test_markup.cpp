// No bank line, edited score or bet is ever read as markup: every label that shows such text,
// brought on screen by the host's clicks, holds the literal text and paints it as text.
#include "app/main_window.h"
#include "banks/banks.h"
#include "base/windows1252.h"
#include "contest/scores.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"

#include <QFile>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

const QColor key(0xFF, 0x00, 0xFF);

// How wide the label's painted ink is, in pixels.
int inkWidth(QLabel* label) {
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(key);
    label->render(&image, {}, {}, QWidget::DrawChildren);
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != key) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last < first ? 0 : last - first + 1;
}

// Whether the label paints its text as the characters it holds: its ink spans (most of) the
// width those characters take in its font. Read as markup, "<b>x</b>" would paint one x and
// "<img src=x>" a small picture.
bool paintedAsText(QLabel* label) {
    int literal = QFontMetrics(label->font()).horizontalAdvance(label->text());
    // A label of fixed size shows no more than its width; one sized to its text is as wide as
    // what it paints, so its width proves nothing.
    if (label->width() != label->sizeHint().width())
        literal = std::min(literal, label->contentsRect().width());
    return inkWidth(label) >= literal * 7 / 10;
}

QStringList sampleBank(int bank) {
    QFile file(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") + Fixture::bankName(bank));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the sample contest is missing");
    return BankText(file.readAll()).lines();
}

// The host's steps: a widget name is a click; "@word" does what the word says.
void act(Fixture& f, const QStringList& steps, const QString& markup) {
    for (const QString& step : steps) {
        if (step.startsWith("@score"))
            f.editScores([&] {
                QStringList scores{"0", "0", "0", "0"};
                scores[step.back().digitValue() - 1] = markup;
                return scores;
            }());
        else if (step.startsWith("@bet"))
            f.type(ids::bet(step.back().digitValue()), markup);
        else if (step == "@solution") {
            QTabBar* tabs = f.widget<QTabWidget>(ids::FinalTabs)->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        } else if (step.startsWith("@double:"))
            f.doubleClick(step.mid(8));
        else
            f.click(step);
    }
}

} // namespace

class TestMarkup : public QObject {
    Q_OBJECT
private slots:
    // The check itself tells the two apart: a label left to read markup fails it.
    void markupIsToldFromText() {
        for (const QString markup : {"<b>x</b>", "<img src=x>"}) {
            QLabel rich(markup);
            rich.setTextFormat(Qt::AutoText);
            rich.adjustSize();
            QVERIFY2(!paintedAsText(&rich), qPrintable(markup));
            QLabel plain(markup);
            plain.setTextFormat(Qt::PlainText);
            plain.adjustSize();
            QVERIFY2(paintedAsText(&plain), qPrintable(markup));
        }
    }

    void contestTextOnLabels_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<int>("bank"); // 0: the text is no bank line
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("label");
        const char* answers[] = {"Acap", "Bcap", "Ccap", "Dcap"};
        for (const QString markup : {"<b>x</b>", "<img src=x>"}) {
            auto row = [&](const QString& what) -> QTestData& {
                return QTest::addRow("%s, %s", qPrintable(what), qPrintable(markup)) << markup;
            };
            for (int bank = 1; bank <= 2; ++bank) {
                const QStringList board = bank == 1 ? QStringList{"Image16", "Label6", "f1t1b1"}
                                                    : QStringList{"Image16", "Label7", "f2t1b1"};
                row(QStringLiteral("phase %1 question").arg(bank))
                    << bank << 1 << board << "perguntacap";
                for (int i = 0; i < 4; ++i)
                    row(QStringLiteral("phase %1 %2").arg(bank).arg(answers[i]))
                        << bank << 2 + i << board << answers[i];
            }
            row("quote") << 3 << 1 << QStringList{"Image16", "Label8", "tobcap"} << "tobcap";
            row("puzzle clue") << 4 << 1 << QStringList{"Image16", "Label9"} << "perg3pcap";
            for (int slot = 1; slot <= Scores::Teams; ++slot)
                row(QStringLiteral("edited score %1").arg(slot))
                    << 0 << 0 << QStringList{QStringLiteral("@score%1").arg(slot)}
                    << QStringLiteral("score%1").arg(slot);
        }
    }
    void contestTextOnLabels() {
        QFETCH(QString, markup);
        QFETCH(int, bank);
        QFETCH(int, line);
        QFETCH(QStringList, steps);
        QFETCH(QString, label);
        Fixture f;
        f.writeSampleBanks();
        if (bank) {
            QStringList lines = sampleBank(bank);
            lines[line] = markup;
            f.writeBank(bank, lines);
        }
        f.start();
        act(f, steps, markup);
        auto* shown = f.widget<zw::Label>(label);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->text(), markup);
        QVERIFY(paintedAsText(shown));
        QCOMPARE(shown->textFormat(), Qt::PlainText);
        QVERIFY(f.failures.isEmpty());
    }

    // A word line's letters go one to a cell: the cells spell the markup, each as text.
    void puzzleCells() {
        Fixture f;
        f.writeSampleBanks();
        QStringList lines = sampleBank(4);
        lines[2] = QStringLiteral("<b>x</b>-");
        f.writeBank(4, lines);
        f.start();
        act(f, {ids::IntroArtwork, ids::menuPhase(4), ids::Clue}, {});
        QString row;
        for (int column = 1; column <= 8; ++column) {
            auto* cell = f.widget<zw::Label>(ids::cell(1, column));
            QCOMPARE(cell->textFormat(), Qt::PlainText);
            QCOMPARE(cell->textColor(), QColor(Qt::black));
            row += cell->text();
        }
        QCOMPARE(row, QStringLiteral("<b>x</b>"));
    }

    // The error box names the offending score or bet; it shows it as text too.
    void errorBox_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QStringList>("steps");
        for (const QString markup : {"<b>x</b>", "<img src=x>"}) {
            QTest::addRow("edited score, %s", qPrintable(markup))
                << markup << QStringList{"@score1", "Image16", "Label8", "Image12"};
            QTest::addRow("bet, %s", qPrintable(markup))
                << markup << QStringList{"Image16",   "Label13",         "@bet3",
                                         "@solution", "@double:Image18", "bf3c"};
        }
    }
    void errorBox() {
        QFETCH(QString, markup);
        QFETCH(QStringList, steps);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        zw::setFailureReporter({}); // the real box
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        bool asText = false;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            text = label->text();
            format = label->textFormat();
            asText = paintedAsText(label);
            box->done(QMessageBox::Ok);
        });
        watcher.start(20);
        act(f, steps, markup);
        QCOMPARE(text, QStringLiteral("'%1' is not a valid integer value.").arg(markup));
        QVERIFY(asText);
        QCOMPARE(format, Qt::PlainText);
    }
};

QTEST_MAIN(TestMarkup)
#include "test_markup.moc"
