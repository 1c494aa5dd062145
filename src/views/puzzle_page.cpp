/*
 * Shows the letter puzzle's clue and grid and drives the scan for a guessed letter. The puzzle
 * model holds the state: its signals repaint the clue or a single cell, or are noted through
 * modelChanged() while the page is not yet built. The "?" button announces the guess and then
 * starts the timer if the model is scanning; scanStep() advances the model by one step per tick,
 * while finishScan() runs the remaining steps in one go.
 */
#include "views/puzzle_page.h"

#include "contest/letter_puzzle.h"
#include "views/ids.h"
#include "views/title_label.h"
#include "widgets/accessibility.h"
#include "widgets/buttons.h"
#include "widgets/cell.h"
#include "widgets/edit_box.h"
#include "widgets/failure_report.h"
#include "widgets/fonts.h"
#include "widgets/label.h"
#include "widgets/picture.h"
#include "widgets/shape.h"
#include "widgets/timer.h"

#include <QRect>

namespace {

// The hot spots of puzzles 1 to 4.
const QRect hotSpots[] = {
    {32, 360, 41, 41},
    {224, 357, 41, 41},
    {416, 357, 41, 41},
    {608, 357, 25, 41},
};

QFont letterFont() {
    return zw::pixelFont(QStringLiteral("Arial"), 48, QFont::Bold);
}

} // namespace

PuzzlePage::PuzzlePage(QWidget* parent, LetterPuzzle& puzzle)
    : zw::Page(parent, ids::Puzzle), m_puzzle(puzzle) {
    // The widget pointers get their values in build(), so these handlers must ask isBuilt() before
    // they touch one.
    connect(&m_puzzle, &LetterPuzzle::clueChanged, this, [this] {
        if (isBuilt())
            m_clue->setText(m_puzzle.clue());
        else
            modelChanged();
    });
    connect(&m_puzzle, &LetterPuzzle::cellChanged, this, [this](int k) {
        if (isBuilt())
            showCell(k);
        else
            modelChanged();
    });
    // A scan taken back stops where it is.
    connect(&m_puzzle, &LetterPuzzle::scanStopped, this, [this] {
        // Needs no other branch: before build() there is no timer to stop, and what the page shows
        // is not affected.
        if (isBuilt())
            m_timer->setActive(false);
    });
}

void PuzzlePage::build() {
    // The header writes the array's size as a plain number, since LetterPuzzle is just declared
    // there; here, with the full type, the two are held together.
    static_assert(std::tuple_size_v<decltype(m_cells)> == LetterPuzzle::CellCount);

    m_clue = new zw::Label(this, ids::Clue);
    m_clue->setAutoSize(false);
    m_clue->setWordWrap(true);
    m_clue->setPixelFont(QStringLiteral("Lemondrop"), 21, QFont::Bold);
    m_clue->setGeometry(64, 48, 661, 57);
    connect(m_clue, &zw::Label::clicked, this, zw::guarded([this] { emit solveChosen(); }));

    // Created before the cells, so that it lies behind them.
    auto* frame = new zw::Shape(this, ids::GridFrame, zw::Shape::Kind::RoundRectangle);
    frame->setPen(QColor(0x80, 0, 0));
    frame->setFill(QColor(0xFA, 0xA0, 0xA0));
    frame->setGeometry(64, 112, 657, 217);
    zw::setDecorative(frame);

    for (int row = 1; row <= LetterPuzzle::Rows; ++row) {
        for (int column = 1; column <= LetterPuzzle::Columns; ++column) {
            auto* c = new zw::Cell(this, ids::cell(row, column));
            c->setPixelFont(QStringLiteral("Arial"), 48, QFont::Bold);
            c->setTextColor(Qt::white);
            c->setBackgroundColor(Qt::black);
            // Columns are 48 apart and cells 49 wide, so neighbours in a row share one pixel; rows
            // are 64 apart and cells 57 high, which leaves 7 pixels between them.
            c->setGeometry(80 + 48 * (column - 1), 128 + 64 * (row - 1), 49, 57);
            // Row by row, the same order as the model's cell numbers, which start at 1: the first
            // cell of row 2 is cell Columns + 1 and lies at index Columns. showCell() relies on
            // this.
            m_cells[LetterPuzzle::Columns * (row - 1) + column - 1] = c;
        }
    }

    m_guess = new zw::LineEdit(this, ids::Guess, QStringLiteral("."));
    m_guess->setFrame(false);
    m_guess->setMaxLength(1);
    m_guess->setFont(letterFont());
    m_guess->setGeometry(696, 336, 41, 64);
    m_guess->setAccessibleName(QStringLiteral("Letra"));
    m_guess->setOwnerPointer(&m_guess);

    auto* scan = new zw::PushButton(this, ids::Scan, QStringLiteral("?"));
    scan->setFont(letterFont());
    scan->setGeometry(744, 333, 33, 57);
    scan->setAccessibleDescription(QStringLiteral("Procurar a letra nas palavras"));
    connect(scan, &zw::PushButton::clicked, this, zw::guarded([this] {
                // The signal goes first because its receiver is what starts the scan; scanning()
                // is asked as soon as emit returns, so the slot must have run by then. If no scan
                // began, the timer stays off.
                emit scanChosen(m_guess->text());
                m_timer->setActive(m_puzzle.scanning());
                // The guess has been used: its typing is no longer the host's to undo.
                m_guess->forgetHistory();
            }));

    for (int puzzle = 1; puzzle <= int(std::size(hotSpots)); ++puzzle) {
        auto* picture = new zw::Picture(this, ids::puzzleChoice(puzzle));
        picture->setGeometry(hotSpots[puzzle - 1]);
        picture->setAccessibleName(QStringLiteral("Mostrar o enigma %1").arg(puzzle));
        connect(picture, &zw::Picture::clicked, this,
                zw::guarded([this, puzzle] { emit puzzleChosen(puzzle); }));
    }

    zw::Label* title = makeTitleLabel(this, ids::PuzzleTitle);
    connect(title, &zw::Label::clicked, this, zw::guarded([this] { emit backToMenu(); }));

    m_timer = new zw::Timer(this, ids::LetterTimer, StepInterval);
    connect(m_timer, &zw::Timer::timeout, this, zw::guarded([this] { scanStep(); }));
}

void PuzzlePage::scanStep() {
    ensureBuilt();
    // Set back at the start of each tick, so that the long pause after a hit lasts for one wait
    // and the following cells go at full speed again.
    m_timer->setInterval(StepInterval);
    // The guess is read afresh on each tick, so the step gets what stands in the box at that
    // moment.
    const LetterPuzzle::Step step = m_puzzle.step(m_guess->text());
    if (step.hit)
        m_timer->setInterval(HitInterval);
    if (step.finished)
        m_timer->setActive(false);
    if (step.failure)
        zw::reportFailure(*step.failure);
}

void PuzzlePage::finishScan() {
    ensureBuilt();
    // Ends when the model says the scan is over. Hits cause no pause here, and cells still repaint
    // through cellChanged as they change.
    while (m_puzzle.scanning())
        m_puzzle.step(m_guess->text());
    m_timer->setActive(false);
}

void PuzzlePage::showGrid() {
    m_clue->setText(m_puzzle.clue());
    for (int k = 1; k <= LetterPuzzle::CellCount; ++k)
        showCell(k);
}

void PuzzlePage::showCell(int k) {
    const LetterPuzzle::Cell& shown = m_puzzle.cell(k);
    zw::Cell* c = m_cells.at(k - 1);
    // Only what changed is repainted.
    if (c->text() != shown.letter)
        c->setText(shown.letter);
    // The two colours work together: a covered cell inside a word is white on white, so a letter
    // in it cannot be seen until uncovered turns it black.
    if (const QColor text = shown.uncovered ? Qt::black : Qt::white; c->textColor() != text)
        c->setTextColor(text);
    if (const QColor fill = shown.inWord ? Qt::white : Qt::black; c->backgroundColor() != fill)
        c->setBackgroundColor(fill);
}
