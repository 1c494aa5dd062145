/*
 * Builds the page on which a quote is attributed to one of two names, and redraws it when the
 * round changes. Data comes in from the round, whose two change signals refresh the quote text or
 * the heading colours separately. Control goes out as signals: clicks on the quote, on "ou", on
 * the title and on the team spots are only emitted here, and the round is only read.
 */
#include "pages/quote_page.h"

#include "contest/quote_round.h"
#include "contest/scores.h"
#include "pages/title_label.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/picture.h"

#include <array>

namespace {

const QColor black(0, 0, 0);
const QColor red(0xFF, 0, 0);

Label* makeHeading(QWidget* page, const char* name, int x, const char* caption) {
    auto* label = new Label(page, QString::fromLatin1(name), QString::fromLatin1(caption));
    label->setFontFace(QStringLiteral("Lemondrop"), 48, QFont::Bold);
    label->setTextColor(black);
    label->move(x, 72);
    return label;
}

// The hot spots, one above each team's slot on the score panel.
struct HotSpot {
    const char* name;
    int x;
    int y;
};
constexpr std::array<HotSpot, 4> hotSpots = {{
    {"Image12", 31, 366},
    {"Image13", 224, 365},
    {"Image14", 416, 365},
    {"Image15", 608, 365},
}};

} // namespace

QuotePage::QuotePage(QWidget* parent, QuoteRound& round)
    : Page(parent, QStringLiteral("fase3")), m_round(round) {
    // Until build() has run there are no labels to write to, so an early change goes to
    // modelChanged() and not to showText(), which uses m_quote.
    connect(&m_round, &QuoteRound::quoteChanged, this, [this] {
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

    m_tolvask = makeHeading(this, "tolvask", 64, "Tolvask");
    Label* reveal = makeHeading(this, "Label16", 336, "ou");
    m_brenmyr = makeHeading(this, "brenmyr", 448, "Brenmyr");
    makeHeading(this, "Label17", 704, "?");

    m_quote = new Label(this, QStringLiteral("tobcap"));
    m_quote->setAutoSize(false);
    m_quote->setWordWrap(true);
    m_quote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_quote->setFontFace(QStringLiteral("Lemondrop"), 24, QFont::Bold);
    m_quote->setGeometry(24, 136, 753, 209);

    // Slots count from 1 and the table from 0, so slot 2 takes the entry at x 224. The table holds
    // four entries, so Scores::Teams must not exceed 4.
    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        const HotSpot& spot = hotSpots[slot - 1];
        auto* picture = new Picture(this, QString::fromLatin1(spot.name));
        picture->setGeometry(spot.x, spot.y, 153, 33);
        picture->setAccessibleName(QStringLiteral("Dar 30 pontos a ") + Scores::teamName(slot));
        // The slot is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(picture, &Picture::clicked, this,
                guarded([this, slot] { emit teamAwarded(slot); }));
    }

    Label* title = makeTitleLabel(this, "Label14");

    connect(m_quote, &Label::clicked, this, guarded([this] { emit nextChosen(); }));
    connect(reveal, &Label::clicked, this, guarded([this] { emit revealChosen(); }));
    connect(title, &Label::clicked, this, guarded([this] { emit backToMenu(); }));
}

void QuotePage::showQuote() {
    showText();
    showAuthors();
}

void QuotePage::showText() {
    m_quote->setText(m_round.quote());
}

void QuotePage::showAuthors() {
    // Both colours are set on each call, so a name whose mark has been taken away turns black
    // again.
    m_tolvask->setTextColor(m_round.tolvaskMarked() ? red : black);
    m_brenmyr->setTextColor(m_round.brenmyrMarked() ? red : black);
}
