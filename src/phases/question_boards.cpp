/*
 * Builds the two boards of question tiles from constant tables and opens a question when a tile is
 * clicked. The constructor picks one table, and whatever differs between the boards, from
 * positions and points to what is reset and when, is read from it. A click copies the tile's
 * points, category and question number into the game state, has the question page show the
 * question, and then turns the tile grey. Tiles are stored column by column, and the lookups
 * between index, column and row depend on that order.
 */
#include "phases/question_boards.h"

#include "banks/inspection_page.h"
#include "phases/question_page.h"
#include "shell/contest.h"
#include "shell/game_state.h"
#include "shell/title_label.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"
#include "toolkit/picture.h"

#include <array>

namespace {

// The header is decoded as Latin-1 and has to stay plain ASCII, while the name is decoded as UTF-8
// and may carry accents.
struct Category {
    const char* header;
    const char* name; // what its tiles set as the category on show
};

// The same four columns on both boards.
constexpr Category categories[] = {
    {"PBAC", "Princípios Básicos"},
    {"TEAC", "Tópicos Especiais"},
    {"HFBR", "História e Filosofia"},
    {"ACCA", "Clínica e Aplicação"},
};

struct Place {
    const char* name;
    int x;
    int y;
};

struct RowValue {
    Place place;
    const char* text;
};

constexpr RowValue phaseOneRows[] = {
    {{"Label10", 96, 128}, "10"},
    {{"Label11", 96, 192}, "20"},
    {{"Label19", 96, 256}, "30"},
    {{"Label20", 96, 320}, "40"},
};
constexpr RowValue phaseTwoRows[] = {{{"Label33", 32, 184}, "30"}};

// Has to match the number of categories, since the loops use it to index both the categories and a
// table's headers.
constexpr int columns = 4;
constexpr QSize tileSize(129, 65);

} // namespace

// The tables below use designated initialisers, which must follow the order of these members.
struct QuestionBoard::Table {
    // Serves both as the widget's object name and as the page name that enterPhase() activates.
    const char* page;
    const char* titleName;
    qint32 phase;
    bool clearsHalvedOnEntry;
    std::array<Place, columns> headers; // captions from the categories
    // A pointer and a count, because the boards differ in length: four labels on the first and one
    // on the second.
    const RowValue* rowValues;
    int rowValueCount;
    const char* tilePrefix;
    int rows;
    QPoint firstTile;
    QPoint tileStep;
    // Gives a tile's points from its row, counted from 1.
    qint32 (*points)(int row);
    int bank;
    // When set, a click on a tile closes an open steal after the question has been shown.
    bool clearsStealLast;
};

namespace {

// Sixteen questions in four rows, worth 10 to 40 points by row. The step of 128 by 64 is one pixel
// less than the tile size, so neighbouring tiles share an edge.
const QuestionBoard::Table phaseOne = {
    .page = "fase1",
    .titleName = "Label21",
    .phase = 1,
    .clearsHalvedOnEntry = false,
    .headers =
        {{{"Label2", 192, 88}, {"Label3", 320, 88}, {"Label4", 448, 88}, {"Label5", 576, 88}}},
    .rowValues = phaseOneRows,
    .rowValueCount = std::size(phaseOneRows),
    .tilePrefix = "f1t",
    .rows = 4,
    .firstTile = {168, 128},
    .tileStep = {128, 64},
    .points = [](int row) { return qint32(10 * row); },
    .bank = 1,
    .clearsStealLast = false,
};

// Eight questions in two rows, all worth 30 points, so a single value label serves both rows. The
// step of 144 by 72 leaves gaps of 15 and 7 pixels between tiles.
const QuestionBoard::Table phaseTwo = {
    .page = "fase2",
    .titleName = "Label15",
    .phase = 2,
    .clearsHalvedOnEntry = true,
    .headers = {{{"Label22", 136, 112},
                 {"Label23", 280, 112},
                 {"Label24", 424, 112},
                 {"Label25", 560, 112}}},
    .rowValues = phaseTwoRows,
    .rowValueCount = std::size(phaseTwoRows),
    .tilePrefix = "f2t",
    .rows = 2,
    .firstTile = {112, 152},
    .tileStep = {144, 72},
    .points = [](int) { return qint32(30); },
    .bank = 2,
    .clearsStealLast = true,
};

// What a screen reader reads for a tile: its column's header and its points, and whether the
// grey picture marks it as played.
QString tileName(int column, qint32 points, bool played) {
    // Column 1 at 30 points reads "PBAC 30", and "PBAC 30, jogada" once it has been played.
    QString name =
        QStringLiteral("%1 %2").arg(QLatin1String(categories[column - 1].header)).arg(points);
    if (played)
        name += QStringLiteral(", jogada");
    return name;
}

} // namespace

// m_table refers directly to one of the two constants above, which outlive the board, so nothing
// is copied.
QuestionBoard::QuestionBoard(QWidget* parent, Contest& contest, QuestionPage& question, Board board)
    : QWidget(parent), m_contest(contest), m_question(question),
      m_table(board == Board::PhaseOne ? phaseOne : phaseTwo) {
    setObjectName(QString::fromLatin1(m_table.page));

    for (int c = 0; c < columns; ++c) {
        const Place& place = m_table.headers[c];
        auto* header = new Label(this, QString::fromLatin1(place.name),
                                 QString::fromLatin1(categories[c].header));
        header->setFontFace(QStringLiteral("Lemondrop"), 27);
        header->move(place.x, place.y);
    }
    for (int r = 0; r < m_table.rowValueCount; ++r) {
        const RowValue& row = m_table.rowValues[r];
        auto* value =
            new Label(this, QString::fromLatin1(row.place.name), QString::fromLatin1(row.text));
        value->setFontFace(QStringLiteral("Lemondrop"), 48);
        value->move(row.place.x, row.place.y);
    }

    // Question numbers run down each column.
    for (int c = 1; c <= columns; ++c) {
        for (int r = 1; r <= m_table.rows; ++r) {
            auto* picture = new Picture(
                this,
                QStringLiteral("%1%2b%3").arg(QLatin1String(m_table.tilePrefix)).arg(c).arg(r));
            picture->copyPicture(*m_contest.stock.bpneutro);
            picture->setAccessibleName(tileName(c, m_table.points(r), false));
            picture->setGeometry(QRect(m_table.firstTile + QPoint(m_table.tileStep.x() * (c - 1),
                                                                  m_table.tileStep.y() * (r - 1)),
                                       tileSize));
            // The size before the push is the index the new tile will get. The click handler
            // captures this index and not a reference to the tile, because the vector may move its
            // elements as it grows.
            const int index = static_cast<int>(m_tiles.size());
            connect(picture, &Picture::clicked, this, guarded([this, index] { TileClick(index); }));
            // On the first board, column 2, row 3 has index 6 and question number 4 * 1 + 3 = 7.
            m_tiles.push_back({picture, m_table.points(r), qint32(m_table.rows * (c - 1) + r),
                               QString::fromUtf8(categories[c - 1].name)});
        }
    }

    title = makeTitleLabel(this, m_table.titleName);
    connect(title, &Label::clicked, this, guarded([this] { Label21Click(); }));
}

// Only the resulting index is range-checked, so the row must lie within the board: on the first
// board, column 1 with row 5 would give the tile at column 2, row 1.
Picture* QuestionBoard::tile(int column, int row) const {
    return m_tiles.at(static_cast<std::size_t>(m_table.rows * (column - 1) + row - 1)).picture;
}

void QuestionBoard::enterPhase() {
    m_contest.pages.activate(objectName());
    m_contest.state.Phase = m_table.phase;
    // The first board leaves the Halved flag as it is on entry.
    if (m_table.clearsHalvedOnEntry)
        m_contest.state.Halved = false;
}

void QuestionBoard::TileClick(int index) {
    const Tile& tile = m_tiles.at(static_cast<std::size_t>(index));
    GameState& state = m_contest.state;
    // The state is filled before ShowQuestion is called, because that builds its heading from the
    // category and points. Taking the points afresh from the tile also undoes a halving from an
    // earlier question.
    state.Points = tile.points;
    state.CategoryName = tile.category;
    state.QuestionNo = tile.questionNo;
    m_question.ShowQuestion(m_table.bank, state.QuestionNo);
    // The grey picture marks the tile as played for the rest of the contest.
    tile.picture->copyPicture(*m_contest.stock.bpcinza);
    // The picture alone tells a screen reader nothing, so the name has to change together with it.
    tile.picture->setAccessibleName(tileName(column(index), tile.points, true));
    if (m_table.clearsStealLast)
        state.StealOpen = false;
}

// The inverse of the column-by-column order: index 6 gives 6 / 4 + 1 = 2 on the first board and 6
// / 2 + 1 = 4 on the second.
int QuestionBoard::column(int index) const {
    return index / m_table.rows + 1;
}

void QuestionBoard::Label21Click() {
    m_contest.pages.activate(QStringLiteral("menu"));
}
