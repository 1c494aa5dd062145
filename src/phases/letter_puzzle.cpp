/*
 * Runs a puzzle of three hidden words, laid out in a grid of cells under a clue. SetUpPuzzle reads
 * the clue and words from the bank and writes the letters in white on white, so a player sees the
 * lengths but not the letters. Button2Click starts a scan in which the timer examines one cell per
 * tick, turns matching letters black and credits the team; a click on the clue uncovers everything
 * for a larger credit. The scan's position and result live in the shared game state, which carries
 * them from tick to tick.
 */
#include "phases/letter_puzzle.h"

#include "banks/banks.h"
#include "scoreboard/scoreboard.h"
#include "scoreboard/sound_cues.h"
#include "shell/contest.h"
#include "shell/game_state.h"
#include "shell/title_label.h"
#include "toolkit/accessibility.h"
#include "toolkit/buttons.h"
#include "toolkit/cell.h"
#include "toolkit/edit_box.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"
#include "toolkit/picture.h"
#include "toolkit/shape.h"
#include "toolkit/timer.h"

#include <QRect>
#include <QStringEncoder>
#include <optional>

namespace {

constexpr int PuzzleBank = 4;
// Paid for each matching cell and not for each guess: a letter that stands in three cells earns
// 15.
constexpr int LetterPoints = 5;
constexpr int SolutionPoints = 100;
constexpr int StepInterval = 1;   // ms: the next cell at once
constexpr int HitInterval = 1000; // ms: a pause after each letter found
// The mark ends a word in the bank, so a word cannot contain a hyphen itself.
const QString EndMark = QStringLiteral("-");

// The member pointer tells the constructor which public field receives the picture, so one loop
// can fill all four fields.
struct HotSpot {
    Picture* LetterPuzzle::*member;
    const char* name;
    QRect geometry;
    int puzzle;
};

const HotSpot hotSpots[] = {
    {&LetterPuzzle::Image6, "Image6", {32, 360, 41, 41}, 1},
    {&LetterPuzzle::Image7, "Image7", {224, 357, 41, 41}, 2},
    {&LetterPuzzle::Image8, "Image8", {416, 357, 41, 41}, 3},
    {&LetterPuzzle::Image10, "Image10", {608, 357, 25, 41}, 4},
};

QFont letterFont() {
    return pixelFont(QStringLiteral("Arial"), 48, true);
}

// The character as the bank file's single byte.
char windows1252Byte(QChar c) {
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder.encode(QString(c));
    // An empty result from the encoder becomes a zero byte, because front() must not be called on
    // an empty array.
    return bytes.isEmpty() ? '\0' : bytes.front();
}

} // namespace

LetterPuzzle::LetterPuzzle(QWidget* parent, Contest& contest)
    : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("3palavras"));

    perg3pcap = new Label(this, QStringLiteral("perg3pcap"));
    perg3pcap->setAutoSize(false);
    perg3pcap->setWordWrap(true);
    perg3pcap->setFontFace(QStringLiteral("Lemondrop"), 21);
    perg3pcap->setGeometry(64, 48, 661, 57);
    connect(perg3pcap, &Label::clicked, this, guarded([this] { perg3pcapClick(); }));

    // Created before the cells, so that it lies behind them.
    Shape1 = new Shape(this, QStringLiteral("Shape1"), Shape::Kind::RoundRectangle);
    Shape1->setPen(QColor(0x80, 0, 0));
    Shape1->setFill(QColor(0xFA, 0xA0, 0xA0));
    Shape1->setGeometry(64, 112, 657, 217);
    setDecorative(Shape1);

    for (int row = 1; row <= Rows; ++row) {
        for (int column = 1; column <= Columns; ++column) {
            auto* c = new Cell(this, QStringLiteral("p%1l%2").arg(row).arg(column));
            c->setFontFace(QStringLiteral("Arial"), 48, true);
            c->setTextColor(Qt::white);
            c->setBackgroundColor(Qt::black);
            // Cells are 49 pixels wide at a step of 48, so neighbours share a one-pixel edge. The
            // 13th column starts at 656 and ends at 705, inside the rounded rectangle.
            c->setGeometry(80 + 48 * (column - 1), 128 + 64 * (row - 1), 49, 57);
            // Stored row by row: row 2, column 1 goes to index 13, which cell() returns as cell
            // 14. The scan follows this order.
            m_cells[Columns * (row - 1) + column - 1] = c;
        }
    }

    essatem = new EditBox(this, QStringLiteral("essatem"), QStringLiteral("."));
    essatem->setFrame(false);
    // One character at most, because the scan compares the whole text of the box with the single
    // letter of a cell.
    essatem->setMaxLength(1);
    essatem->setFont(letterFont());
    essatem->setGeometry(696, 336, 41, 64);
    essatem->setAccessibleName(QStringLiteral("Letra"));

    Button2 = new PushButton(this, QStringLiteral("Button2"), QStringLiteral("?"));
    Button2->setFont(letterFont());
    Button2->setGeometry(744, 333, 33, 57);
    Button2->setAccessibleDescription(QStringLiteral("Procurar a letra nas palavras"));
    connect(Button2, &PushButton::clicked, this, guarded([this] { Button2Click(); }));

    for (const HotSpot& spot : hotSpots) {
        auto* picture = new Picture(this, QString::fromLatin1(spot.name));
        picture->setGeometry(spot.geometry);
        picture->setAccessibleName(QStringLiteral("Mostrar o enigma %1").arg(spot.puzzle));
        this->*spot.member = picture;
        connect(picture, &Picture::clicked, this,
                guarded([this, puzzle = spot.puzzle] { choosePuzzle(puzzle); }));
    }

    Label12 = makeTitleLabel(this, "Label12");
    connect(Label12, &Label::clicked, this, guarded([this] { Label12Click(); }));

    // Button2Click enables this timer, and the scan disables it after the last cell.
    letrastimer = new Timer(this, QStringLiteral("letrastimer"), StepInterval);
    connect(letrastimer, &Timer::timeout, this, guarded([this] { letrastimerTimer(); }));
}

void LetterPuzzle::Label9Click() {
    // SetUpPuzzle takes the puzzle number from the state, so the number has to be set first.
    m_contest.state.PuzzleNo = 1;
    SetUpPuzzle();
    m_contest.state.Phase = 4;
    m_contest.pages.activate(QStringLiteral("3palavras"));
}

void LetterPuzzle::Label12Click() {
    m_contest.pages.activate(QStringLiteral("menu"));
}

void LetterPuzzle::choosePuzzle(int puzzle) {
    m_contest.state.PuzzleNo = puzzle;
    SetUpPuzzle();
}

void LetterPuzzle::SetUpPuzzle() {
    GameState& s = m_contest.state;
    // All cells are wiped first, because a shorter word would otherwise leave letters of the
    // previous puzzle behind. A cell that stays black is not part of any word.
    for (Cell* c : m_cells)
        c->setText(QString());
    for (Cell* c : m_cells)
        c->setTextColor(Qt::white);
    for (Cell* c : m_cells)
        c->setBackgroundColor(Qt::black);

    const int n = s.PuzzleNo;
    perg3pcap->setText(m_contest.banks.line(PuzzleBank, 4 * n - 3));
    s.Word1 = m_contest.banks.line(PuzzleBank, 4 * n - 2);
    s.Word2 = m_contest.banks.line(PuzzleBank, 4 * n - 1);
    s.Word3 = m_contest.banks.line(PuzzleBank, 4 * n);

    layOutWord(1, s.Word1);
    layOutWord(2, s.Word2);
    layOutWord(3, s.Word3);
}

// Walks the word with a position that counts from 1. "SOL-" fills cells 1 to 3 and stops at
// position 4, and an empty word stops at once. Each pass either moves the position on or clears
// WordRunning, so the loop ends.
void LetterPuzzle::layOutWord(int row, const QString& word) {
    GameState& s = m_contest.state;
    s.WordRunning = true;
    s.LetterPos = 1;
    s.LetterText = QStringLiteral(" ");
    while (s.WordRunning) {
        // A line without the end mark ends at the end of the line.
        if (s.LetterPos > word.size()) {
            s.WordRunning = false;
            break;
        }
        const QChar c = word.at(s.LetterPos - 1);
        s.CurrentChar = windows1252Byte(c);
        s.LetterText = QString(c);
        if (s.LetterText == EndMark) {
            s.WordRunning = false;
        } else {
            // Letters after the 13th have no cell; the walk goes on to the end mark.
            if (s.LetterPos <= Columns) {
                Cell* target = cell(row, s.LetterPos);
                target->setText(s.LetterText);
                // The text colour stays white, which keeps the letter hidden. The white background
                // also tells perg3pcapClick that the cell holds a letter.
                target->setBackgroundColor(Qt::white);
            }
            ++s.LetterPos;
        }
    }
}

// The position and the found flag are reset before the timer starts, so the sound at the end
// judges this scan alone.
void LetterPuzzle::Button2Click() {
    m_contest.state.ScanCell = 1;
    m_contest.state.LetterFound = false;
    letrastimer->setEnabled(true);
}

void LetterPuzzle::letrastimerTimer() {
    GameState& s = m_contest.state;
    // Returns to the short step after a hit has stretched the interval to a second.
    letrastimer->setInterval(StepInterval);
    s.CellHit = false;
    // cell() throws for a number outside 1 to 39, so the range is checked before the lookup.
    if (s.ScanCell >= 1 && s.ScanCell <= CellCount) {
        Cell* examined = cell(s.ScanCell);
        // The comparison is exact, so "a" does not match "A". The box is read at every tick, and a
        // letter changed during the scan applies to the cells still to come.
        if (examined->caption() == essatem->text()) {
            examined->setTextColor(Qt::black);
            s.CellHit = true;
        }
    }
    // A failed score update must not keep the scan on this cell: it would hit again at
    // every tick with an error box each time. The scan moves on, then reports it once.
    std::optional<QString> failure;
    if (s.CellHit) {
        m_contest.cues.PlayCue(QStringLiteral("letra.wav"));
        // Set before the credit, so the pause after a hit is kept even when the score update
        // fails.
        letrastimer->setInterval(HitInterval);
        s.LetterFound = true;
        try {
            creditTeam(LetterPoints);
        } catch (const Failure& error) {
            failure = error.message();
        }
        s.CellHit = false;
    }
    // The number is kept because ScanCell moves on before the end test. On the last tick it is 39
    // here while ScanCell is already 40.
    const int examinedCell = s.ScanCell;
    ++s.ScanCell;
    if (examinedCell == CellCount) {
        if (!s.LetterFound)
            m_contest.cues.PlayCue(QStringLiteral("erro.wav"));
        letrastimer->setEnabled(false);
    }
    // Reported last, when the position and the timer are already up to date, so nothing that runs
    // during the report finds the scan still on this cell.
    if (failure)
        reportFailure(*failure);
}

void LetterPuzzle::perg3pcapClick() {
    const QColor white(0xFF, 0xFF, 0xFF);
    // Unused cells keep their black background and are skipped, so only cells with a letter are
    // uncovered.
    for (Cell* c : m_cells)
        if (c->backgroundColor() == white)
            c->setTextColor(Qt::black);
    creditTeam(SolutionPoints);
    m_contest.cues.RequestCue(SoundCues::CueRight);
}

// The team is read at each credit, so a change of team during a scan sends the later hits to the
// new team.
void LetterPuzzle::creditTeam(int amount) {
    m_contest.scores.AddPoints(m_contest.state.CurrentTeam, amount);
}
