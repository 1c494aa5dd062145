/*
 * Runs the quote round from clicks. What links the handlers is state.QuoteNo: entering the phase
 * sets it to 0, each click on the quote box adds one and loads that quote, and the reveal works
 * out the author's line from the same number. Points are separate: a hot spot credits its team
 * whether or not the author has been revealed.
 */
#include "phases/quote_phase.h"

#include "banks/banks.h"
#include "scoreboard/scoreboard.h"
#include "scoreboard/sound_cues.h"
#include "shell/contest.h"
#include "shell/game_state.h"
#include "shell/title_label.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"
#include "toolkit/picture.h"

namespace {

const QColor black(0, 0, 0);
const QColor red(0xFF, 0, 0);

Label* makeHeading(QWidget* page, const char* name, int x, const char* caption) {
    auto* label = new Label(page, QString::fromLatin1(name), QString::fromLatin1(caption));
    label->setFontFace(QStringLiteral("Lemondrop"), 48);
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

QuotePhase::QuotePhase(QWidget* parent, Contest& contest) : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("fase3"));

    tolvask = makeHeading(this, "tolvask", 64, "Tolvask");
    Label16 = makeHeading(this, "Label16", 336, "ou");
    brenmyr = makeHeading(this, "brenmyr", 448, "Brenmyr");
    Label17 = makeHeading(this, "Label17", 704, "?");

    tobcap = new Label(this, QStringLiteral("tobcap"));
    // The box is empty when the phase opens and its click brings the first quote, so its size is
    // fixed here and not taken from the text.
    tobcap->setAutoSize(false);
    tobcap->setWordWrap(true);
    tobcap->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tobcap->setFontFace(QStringLiteral("Lemondrop"), 24);
    tobcap->setGeometry(24, 136, 753, 209);

    std::array<Picture*, 4> spots{};
    for (int slot = 1; slot <= 4; ++slot) {
        const HotSpot& spot = hotSpots[slot - 1];
        auto* picture = new Picture(this, QString::fromLatin1(spot.name));
        picture->setGeometry(spot.x, spot.y, 153, 33);
        picture->setAccessibleName(QStringLiteral("Dar 30 pontos a ") + teamName(slot));
        // The slot is captured by value, as the loop variable is gone by the time of a click.
        connect(picture, &Picture::clicked, this, guarded([this, slot] { hotSpotClick(slot); }));
        spots[slot - 1] = picture;
    }
    Image12 = spots[0], Image13 = spots[1], Image14 = spots[2], Image15 = spots[3];

    Label14 = makeTitleLabel(this, "Label14");

    connect(tobcap, &Label::clicked, this, guarded([this] { tobcapClick(); }));
    connect(Label16, &Label::clicked, this, guarded([this] { Label16Click(); }));
    connect(Label14, &Label::clicked, this, guarded([this] { Label14Click(); }));
}

void QuotePhase::Label8Click() {
    m_contest.scores.clearFrames();
    m_contest.pages.activate(QStringLiteral("fase3"));
    m_contest.state.Phase = 3;
    // Zero means no quote yet: tobcapClick adds one before it reads the bank.
    m_contest.state.QuoteNo = 0;
    tobcap->setText(QString());
    blackenAuthors();
}

void QuotePhase::tobcapClick() {
    GameState& state = m_contest.state;
    ++state.QuoteNo;
    tobcap->setText(m_contest.banks.line(QuoteBank, 2 * state.QuoteNo - 1));
    // A name left red by the last reveal would look like the answer to the new quote.
    blackenAuthors();
}

void QuotePhase::Label16Click() {
    const int authorLine = 2 * m_contest.state.QuoteNo;
    // The line must equal a name exactly, case included; with no match neither name turns red, and
    // the cue plays all the same.
    if (m_contest.banks.line(QuoteBank, authorLine) == QLatin1String("Tolvask"))
        tolvask->setTextColor(red);
    if (m_contest.banks.line(QuoteBank, authorLine) == QLatin1String("Brenmyr"))
        brenmyr->setTextColor(red);
    m_contest.cues.PlayCue(QStringLiteral("acerto.wav"));
}

void QuotePhase::hotSpotClick(int slot) {
    m_contest.scores.AddPoints(slot, PointsPerTeam);
}

void QuotePhase::Label14Click() {
    m_contest.pages.activate(QStringLiteral("menu"));
}

void QuotePhase::blackenAuthors() {
    tolvask->setTextColor(black);
    brenmyr->setTextColor(black);
}
