#include "views/inspection_page.h"

#include "banks/banks.h"
#include "views/ids.h"
#include "widgets/accessibility.h"
#include "widgets/buttons.h"
#include "widgets/edit_box.h"
#include "widgets/failure_report.h"
#include "widgets/fonts.h"
#include "widgets/picture.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

zw::PlainTextEdit* makeBankView(QWidget* page, int bank, const QRect& geometry) {
    const QString name = ids::bankView(bank);
    auto* view = new zw::PlainTextEdit(page, name);
    view->setAccessibleName(QStringLiteral("Banco %1.txt").arg(name));
    view->setGeometry(geometry);
    view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap between words only: breaking a word longer than the width takes time that
    // grows with the square of the line, a minute for a 1 MiB line without spaces.
    view->setWordWrapMode(QTextOption::WordWrap);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

void makeStockPicture(QWidget* page, QLatin1StringView name, int x, int y) {
    auto* picture = new zw::Picture(page, name);
    picture->loadEmbedded(QStringLiteral(":/assets/%1.jpg").arg(name));
    picture->move(x, y);
    zw::setDecorative(picture); // the pictures the tiles and answers show, never clicked
}

} // namespace

InspectionPage::InspectionPage(QWidget* parent, Banks& banks)
    : zw::Page(parent, ids::Inspection), m_banks(banks) {
}

void InspectionPage::build() {
    // Stored order: the later bank views lie over the earlier ones.
    m_bankViews[0] = makeBankView(this, 1, {8, 8, 777, 89});
    m_bankViews[3] = makeBankView(this, 4, {16, 24, 638, 89});
    m_bankViews[2] = makeBankView(this, 3, {24, 40, 745, 89});
    m_bankViews[1] = makeBankView(this, 2, {5, 96, 777, 89});

    auto* ok = new zw::PushButton(this, ids::InspectionOk, QStringLiteral("OK"));
    ok->setGeometry(640, 288, 75, 65);
    connect(ok, &zw::PushButton::clicked, this, zw::guarded([this] { emit backToMenu(); }));

    static constexpr QPoint stockPlaces[] = {
        {80, 256}, {88, 264}, {96, 272}, {464, 256}, {472, 264}};
    static_assert(std::size(stockPlaces) == std::size(ids::StockPictures));
    for (std::size_t k = 0; k < std::size(stockPlaces); ++k)
        makeStockPicture(this, ids::StockPictures[k], stockPlaces[k].x(), stockPlaces[k].y());

    connect(&m_fill, &QTimer::timeout, this, zw::guarded([this] {
        if (!fillBankViews(4))
            m_fill.stop();
    }));
}

void InspectionPage::showEvent(QShowEvent* event) {
    // The bank views get their font and their banks when the page is first shown, so that
    // neither costs anything at start-up.
    ensureBuilt();
    if (!m_attached) {
        for (zw::PlainTextEdit* view : m_bankViews)
            view->setFont(zw::pixelFont(QStringLiteral("Times New Roman"), 7));
        loadBankViews();
        m_fill.start(0);
    }
    zw::Page::showEvent(event);
}

void InspectionPage::loadBankViews() {
    m_attached = true;
    m_filling = true;
    for (int b = 0; b < Banks::Count; ++b) {
        const int lines = m_banks.lineCount(b + 1);
        m_shown[b] = std::min(lines, FirstLines);
        m_bankViews[b]->setPlainText(m_banks.joined(b + 1, 0, m_shown[b]));
        // Filling is no edit of the host's to undo.
        if (m_shown[b] < lines)
            m_bankViews[b]->document()->setUndoRedoEnabled(false);
    }
    m_filling = false;
    for (int b = 1; b <= Banks::Count; ++b)
        connect(m_bankViews[b - 1], &zw::PlainTextEdit::edited, this,
                [this, b](int position, int, int added) {
                    if (!m_filling)
                        zw::runGuarded([&] { writeBack(b, position, added); });
                });
}

bool InspectionPage::fillBankViews(int budgetMs) {
    constexpr int Step = 512;
    QElapsedTimer clock;
    clock.start();
    bool more = false;
    for (int b = 0; b < Banks::Count; ++b) {
        const int lines = m_banks.lineCount(b + 1);
        if (m_shown[b] >= lines)
            continue;
        m_filling = true;
        while (m_shown[b] < lines && !clock.hasExpired(budgetMs)) {
            const int to = std::min(lines, m_shown[b] + Step);
            QTextCursor end(m_bankViews[b]->document());
            end.movePosition(QTextCursor::End);
            end.insertText(QLatin1Char('\n') + m_banks.joined(b + 1, m_shown[b], to));
            m_shown[b] = to;
        }
        m_filling = false;
        if (m_shown[b] < lines) {
            more = true;
            continue;
        }
        m_bankViews[b]->document()->setUndoRedoEnabled(true);
    }
    return more;
}

void InspectionPage::writeBack(int bank, int position, int added) {
    // The blocks the edit touched replace as many lines of the bank as there were blocks
    // before it, less those the edit took away.
    const QTextDocument* document = m_bankViews[bank - 1]->document();
    const int blocks = document->blockCount();
    const int before = std::max(m_shown[bank - 1], 1);
    const int first = document->findBlock(position).blockNumber();
    const int last = document->findBlock(position + added).blockNumber();
    const int touched = (last < 0 ? blocks - 1 : last) - first + 1;
    const int replaced = touched - (blocks - before);
    QStringList lines;
    for (QTextBlock block = document->findBlockByNumber(first);
         block.isValid() && block.blockNumber() < first + touched; block = block.next())
        lines << block.text();
    m_banks.replaceLines(bank, first, replaced, lines);
    m_shown[bank - 1] = blocks;
}
