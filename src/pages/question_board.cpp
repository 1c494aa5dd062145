/*
 * Builds the tile board of phase one or two and keeps its tiles in step with the round. The bank
 * number picks a layout table, from which build() makes the headers, the row values and the tiles,
 * noting each tile's question number. A click only emits questionChosen(). The tile turns grey
 * when the round reports the change through tileChanged and showTile() finds the question played.
 */
#include "pages/question_board.h"

#include "contest/question_round.h"
#include "pages/picture_stock.h"
#include "pages/title_label.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/picture.h"

#include <array>

namespace {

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

// One pixel more than phase one's step of 128 by 64, so neighbouring tiles there share a border
// line. Phase two's step of 144 by 72 leaves gaps of 15 and 7 pixels.
constexpr QSize tileSize(129, 65);

// What a screen reader reads for a tile: its column's header and its points, and whether the
// grey picture marks it as played.
QString tileName(int bank, int column, int row, bool played) {
    QString name =
        QStringLiteral("%1 %2").arg(Boards::header(column)).arg(Boards::points(bank, row));
    if (played)
        name += QStringLiteral(", jogada");
    return name;
}

// All that differs between the two boards, with positions in the page's pixels.
struct Layout {
    const char* page;
    const char* titleName;
    std::array<Place, Boards::Columns> headers;
    // Points at one of the static arrays above; the count goes with it because a pointer does not
    // carry the length.
    const RowValue* rowValues;
    int rowValueCount;
    const char* tilePrefix;
    QPoint firstTile;
    QPoint tileStep;
};

const Layout phaseOne = {
    .page = "fase1",
    .titleName = "Label21",
    .headers =
        {{{"Label2", 192, 88}, {"Label3", 320, 88}, {"Label4", 448, 88}, {"Label5", 576, 88}}},
    .rowValues = phaseOneRows,
    .rowValueCount = std::size(phaseOneRows),
    .tilePrefix = "f1t",
    .firstTile = {168, 128},
    .tileStep = {128, 64},
};

const Layout phaseTwo = {
    .page = "fase2",
    .titleName = "Label15",
    .headers = {{{"Label22", 136, 112},
                 {"Label23", 280, 112},
                 {"Label24", 424, 112},
                 {"Label25", 560, 112}}},
    .rowValues = phaseTwoRows,
    .rowValueCount = std::size(phaseTwoRows),
    .tilePrefix = "f2t",
    .firstTile = {112, 152},
    .tileStep = {144, 72},
};

// Any bank but phase one's gets the phase two layout, so no other number is turned away here.
const Layout& layoutOf(int bank) {
    return bank == BankLayout::PhaseOneBank ? phaseOne : phaseTwo;
}

} // namespace

QuestionBoard::QuestionBoard(QWidget* parent, int bank, const QuestionRound& round)
    : zw::Page(parent, QString::fromLatin1(layoutOf(bank).page)), m_bank(bank), m_round(round) {
    connect(&m_round, &QuestionRound::tileChanged, this, [this](int bank, int n) {
        // The signal names its bank, and a question number alone would not do: the same number may
        // exist in the other bank.
        if (bank != m_bank)
            return;
        // Before build() there are no tiles to repaint, so the change is handed to modelChanged()
        // instead.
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
        auto* header = new zw::Label(this, QString::fromLatin1(place.name), Boards::header(c + 1));
        header->setPixelFont(QStringLiteral("Lemondrop"), 27, QFont::Bold);
        header->move(place.x, place.y);
    }
    for (int r = 0; r < layout.rowValueCount; ++r) {
        const RowValue& row = layout.rowValues[r];
        auto* value =
            new zw::Label(this, QString::fromLatin1(row.place.name), QString::fromLatin1(row.text));
        value->setPixelFont(QStringLiteral("Lemondrop"), 48, QFont::Bold);
        value->move(row.place.x, row.place.y);
    }

    const int rows = Boards::rows(bank);
    for (int c = 1; c <= Boards::Columns; ++c) {
        for (int r = 1; r <= rows; ++r) {
            auto* picture = new zw::Picture(
                this,
                QStringLiteral("%1%2b%3").arg(QLatin1String(layout.tilePrefix)).arg(c).arg(r));
            // Each tile is built neutral, whatever the round says; bringing played ones to grey is
            // left to showTile().
            picture->showEmbedded(PictureStock::TileNeutral);
            picture->setAccessibleName(tileName(bank, c, r, false));
            // Columns and rows count from 1, hence the subtraction: in phase one, column 3 of row
            // 2 lies at 168 + 2 * 128 = 424 and 128 + 64 = 192.
            picture->setGeometry(QRect(layout.firstTile + QPoint(layout.tileStep.x() * (c - 1),
                                                                 layout.tileStep.y() * (r - 1)),
                                       tileSize));
            // The number is worked out once and captured by value, so the click and the tile's
            // entry in m_tiles name the same question.
            const int n = Boards::questionAt(rows, c, r);
            connect(picture, &zw::Picture::clicked, this,
                    zw::guarded([this, n] { emit questionChosen(m_bank, n); }));
            m_tiles.push_back({picture, n, c, r});
        }
    }

    zw::Label* title = makeTitleLabel(this, layout.titleName);
    connect(title, &zw::Label::clicked, this, zw::guarded([this] { emit backToMenu(); }));
}

// The tiles come from build(); before it the list is empty and this does nothing.
void QuestionBoard::showTiles() {
    // Only the tiles whose look changed are repainted: grey once played, neutral again when the
    // choice is taken back.
    for (Tile& tile : m_tiles)
        showTile(tile);
}

void QuestionBoard::showTile(Tile& tile) {
    const bool played = m_round.played(m_bank, tile.questionNo);
    // The look last shown is remembered, so an unchanged tile costs no new picture. Picture and
    // accessible name change together below, which keeps a screen reader in agreement with the
    // screen.
    if (tile.shownPlayed == played)
        return;
    tile.shownPlayed = played;
    tile.picture->showEmbedded(played ? PictureStock::TilePlayed : PictureStock::TileNeutral);
    tile.picture->setAccessibleName(tileName(m_bank, tile.column, tile.row, played));
}
