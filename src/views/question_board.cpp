/*
 * Lays out the boards of question tiles and keeps their look in step with the round. One class
 * serves both boards: a Layout table supplies the names and positions, and Boards supplies the
 * number of rows, the points and the question behind a tile. build() makes the tiles in their
 * neutral look and records them in m_tiles; after that showTile() compares each record with the
 * round and changes the tile if it differs. Clicks are passed on as signals and change nothing on
 * the board themselves.
 */
#include "views/question_board.h"

#include "contest/question_round.h"
#include "views/ids.h"
#include "views/picture_stock.h"
#include "views/title_label.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/picture.h"

#include <array>

namespace {

struct Place {
    QLatin1StringView name;
    int x;
    int y;
};

struct RowValue {
    Place place;
    const char* text;
};

constexpr RowValue phaseOneRows[] = {
    {{ids::PhaseOneRowValues[0], 96, 128}, "10"},
    {{ids::PhaseOneRowValues[1], 96, 192}, "20"},
    {{ids::PhaseOneRowValues[2], 96, 256}, "30"},
    {{ids::PhaseOneRowValues[3], 96, 320}, "40"},
};
// This board has a single value label beside its tiles, whatever number of rows Boards gives it.
constexpr RowValue phaseTwoRows[] = {{{ids::PhaseTwoRowValue, 32, 184}, "30"}};

constexpr QSize tileSize(129, 65);

// What a screen reader reads for a tile: its column's header and its points, and whether the
// grey picture marks it as played.
QString tileName(int bank, int column, int row, bool played) {
    // Column and row count from 1 here, as they do in Boards.
    QString name =
        QStringLiteral("%1 %2").arg(Boards::header(column)).arg(Boards::points(bank, row));
    if (played)
        name += QStringLiteral(", jogada");
    return name;
}

struct Layout {
    QLatin1StringView page;
    QLatin1StringView titleName;
    std::array<Place, Boards::Columns> headers;
    const RowValue* rowValues;
    int rowValueCount;
    QPoint firstTile;
    QPoint tileStep;
};

const Layout phaseOne = {
    .page = ids::PhaseOne,
    .titleName = ids::PhaseOneTitle,
    .headers = {{{ids::BoardHeaders[0][0], 192, 88},
                 {ids::BoardHeaders[0][1], 320, 88},
                 {ids::BoardHeaders[0][2], 448, 88},
                 {ids::BoardHeaders[0][3], 576, 88}}},
    .rowValues = phaseOneRows,
    .rowValueCount = std::size(phaseOneRows),
    .firstTile = {168, 128},
    .tileStep = {128, 64},
};

const Layout phaseTwo = {
    .page = ids::PhaseTwo,
    .titleName = ids::PhaseTwoTitle,
    .headers = {{{ids::BoardHeaders[1][0], 136, 112},
                 {ids::BoardHeaders[1][1], 280, 112},
                 {ids::BoardHeaders[1][2], 424, 112},
                 {ids::BoardHeaders[1][3], 560, 112}}},
    .rowValues = phaseTwoRows,
    .rowValueCount = std::size(phaseTwoRows),
    .firstTile = {112, 152},
    .tileStep = {144, 72},
};

// A bank other than PhaseOneBank gets the phase II layout; there is no check for an unknown
// number.
const Layout& layoutOf(int bank) {
    return bank == BankLayout::PhaseOneBank ? phaseOne : phaseTwo;
}

} // namespace

// The base class is set up before m_bank has its value, so the layout is looked up with the
// parameter.
QuestionBoard::QuestionBoard(QWidget* parent, int bank, const QuestionRound& round)
    : zw::Page(parent, layoutOf(bank).page), m_bank(bank), m_round(round) {
    connect(&m_round, &QuestionRound::tileChanged, this, [this](int bank, int n) {
        // A round reports tiles of either bank, and a board takes up just its own.
        if (bank != m_bank)
            return;
        // Before build() m_tiles is empty and the loop below would lose the change, so the page is
        // told that its model has moved on.
        if (!isBuilt()) {
            modelChanged();
            return;
        }
        for (Tile& tile : m_tiles)
            if (tile.questionNo == n)
                showTile(tile);
    });
}

void QuestionBoard::build() {
    const int bank = m_bank;
    const Layout& layout = layoutOf(bank);

    for (int c = 0; c < Boards::Columns; ++c) {
        const Place& place = layout.headers[c];
        // The layout's array counts from 0, Boards::header from 1.
        auto* header = new zw::Label(this, place.name, Boards::header(c + 1));
        header->setPixelFont(QStringLiteral("Lemondrop"), 27, QFont::Bold);
        header->move(place.x, place.y);
    }
    for (int r = 0; r < layout.rowValueCount; ++r) {
        const RowValue& row = layout.rowValues[r];
        auto* value = new zw::Label(this, row.place.name, QString::fromLatin1(row.text));
        value->setPixelFont(QStringLiteral("Lemondrop"), 48, QFont::Bold);
        value->move(row.place.x, row.place.y);
    }

    const int rows = Boards::rows(bank);
    for (int c = 1; c <= Boards::Columns; ++c) {
        for (int r = 1; r <= rows; ++r) {
            auto* picture = new zw::Picture(this, ids::tile(bank, c, r));
            picture->showEmbedded(PictureStock::TileNeutral);
            picture->setAccessibleName(tileName(bank, c, r, false));
            picture->setGeometry(QRect(layout.firstTile + QPoint(layout.tileStep.x() * (c - 1),
                                                                 layout.tileStep.y() * (r - 1)),
                                       tileSize));
            // The question number depends on how many rows the board has, so rows goes in with the
            // place. The click handler and the tile's record use the same n, which ties the tile
            // that is clicked to the one that later turns grey.
            const int n = Boards::questionAt(rows, c, r);
            connect(picture, &zw::Picture::clicked, this,
                    zw::guarded([this, n] { emit questionChosen(m_bank, n); }));
            // shownPlayed keeps its default of false, which matches the neutral picture and name
            // given above. If build() set another look, showTile() would take the tile as up to
            // date and skip it.
            m_tiles.push_back({picture, n, c, r});
        }
    }

    zw::Label* title = makeTitleLabel(this, layout.titleName);
    connect(title, &zw::Label::clicked, this, zw::guarded([this] { emit backToMenu(); }));
}

void QuestionBoard::showTiles() {
    // Only the tiles whose look changed are repainted: grey once played, neutral again when the
    // choice is taken back.
    for (Tile& tile : m_tiles)
        showTile(tile);
}

void QuestionBoard::showTile(Tile& tile) {
    const bool played = m_round.played(m_bank, tile.questionNo);
    // Compares with what is on show, not with the last signal, so repeated calls for an unchanged
    // tile cost no repaint.
    if (tile.shownPlayed == played)
        return;
    // The flag, the picture and the spoken name have to change together; the early return above
    // trusts the flag to stand for the other two.
    tile.shownPlayed = played;
    tile.picture->showEmbedded(played ? PictureStock::TilePlayed : PictureStock::TileNeutral);
    tile.picture->setAccessibleName(tileName(m_bank, tile.column, tile.row, played));
}
