/*
 * Shows a quote under the names of its two possible authors, with a hot spot per team for awarding
 * points. Text and marks come from the round, which reports changes to them separately, so a
 * revealed author recolours the names without setting the quote again. Clicks go out as signals:
 * the quote asks for the next one, the word "ou" for the answer, and a hot spot names the team to
 * reward.
 */
#include "views/quote_page.h"

#include "banks/contest_setup.h"
#include "contest/quote_round.h"
#include "contest/scores.h"
#include "views/ids.h"
#include "views/title_label.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/picture.h"

#include <array>

namespace {

const QColor black(0, 0, 0);
const QColor red(0xFF, 0, 0);

// The parts of the heading line share font, height and colour and differ in name, place and text.
// The label is returned for callers that recolour or connect it later.
zw::Label* makeHeading(QWidget* page, const QString& name, int x, const QString& text) {
    auto* label = new zw::Label(page, name, text);
    label->setPixelFont(QStringLiteral("Lemondrop"), 48, QFont::Bold);
    label->setTextColor(black);
    label->move(x, 72);
    return label;
}

// The hot spots, one above each team's slot on the score panel.
struct HotSpot {
    int x;
    int y;
};
constexpr std::array<HotSpot, 4> hotSpots = {{
    {31, 366},
    {224, 365},
    {416, 365},
    {608, 365},
}};

} // namespace

QuotePage::QuotePage(QWidget* parent, QuoteRound& round)
    : zw::Page(parent, ids::Quotes), m_round(round) {
    connect(&m_round, &QuoteRound::quoteChanged, this, [this] {
        // Until build() has run, the label pointers hold nothing usable, so the change is just
        // noted.
        if (isBuilt())
            showText();
        else
            modelChanged();
    });
    connect(&m_round, &QuoteRound::authorsChanged, this, [this] {
        if (isBuilt())
            showAuthors();
        else
            modelChanged();
    });
}

void QuotePage::build() {

    // The names are read once, while building. Their order matters: the first goes with
    // tolvaskMarked(), the second with brenmyrMarked().
    const auto& authors = ContestSetup::current().authors;
    m_tolvask = makeHeading(this, ids::Tolvask, 64, authors[0]);
    zw::Label* reveal = makeHeading(this, ids::QuoteOr, 336, QStringLiteral("ou"));
    m_brenmyr = makeHeading(this, ids::Brenmyr, 448, authors[1]);
    makeHeading(this, ids::QuoteQuestionMark, 704, QStringLiteral("?"));

    m_quote = new zw::Label(this, ids::Quote);
    m_quote->setAutoSize(false);
    m_quote->setWordWrap(true);
    m_quote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_quote->setPixelFont(QStringLiteral("Lemondrop"), 24, QFont::Bold);
    m_quote->setGeometry(24, 136, 753, 209);

    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        // Slots count from 1 and the table from 0; the table needs an entry for each of
        // Scores::Teams.
        const HotSpot& spot = hotSpots[slot - 1];
        auto* picture = new zw::Picture(this, ids::quotePoints(slot));
        picture->setGeometry(spot.x, spot.y, 153, 33);
        picture->setAccessibleName(QStringLiteral("Dar 30 pontos a ") + Scores::teamName(slot));
        // slot is captured by value, so each picture keeps its own team after the loop has moved
        // on.
        connect(picture, &zw::Picture::clicked, this,
                zw::guarded([this, slot] { emit teamAwarded(slot); }));
    }

    zw::Label* title = makeTitleLabel(this, ids::QuotesTitle);

    connect(m_quote, &zw::Label::clicked, this, zw::guarded([this] { emit nextChosen(); }));
    connect(reveal, &zw::Label::clicked, this, zw::guarded([this] { emit revealChosen(); }));
    connect(title, &zw::Label::clicked, this, zw::guarded([this] { emit backToMenu(); }));
}

void QuotePage::showQuote() {
    showText();
    showAuthors();
}

void QuotePage::showText() {
    m_quote->setText(m_round.quote());
}

// Sets both colours on each call, so a mark that is taken back returns to black. Both names may be
// red at once if the round marks both.
void QuotePage::showAuthors() {
    m_tolvask->setTextColor(m_round.tolvaskMarked() ? red : black);
    m_brenmyr->setTextColor(m_round.brenmyrMarked() ? red : black);
}
