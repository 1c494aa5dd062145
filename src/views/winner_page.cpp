/*
 * Announces the winning team by showing one of several pictures stacked in the same rectangle.
 * build() creates them all hidden, one per team, and announce() has the page built before it
 * touches them, then picks one from the scores. The scores are held by reference, so they must
 * outlive the page. A click on the heading emits backToMenu().
 */
#include "views/winner_page.h"

#include "banks/contest_setup.h"
#include "contest/scores.h"
#include "views/ids.h"
#include "views/team_artwork.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/picture.h"

WinnerPage::WinnerPage(QWidget* parent, const Scores& scores)
    : zw::Page(parent, ids::Winner), m_scores(scores) {
}

void WinnerPage::build() {
    auto* heading = new zw::Label(this, ids::WinnerHeading,
                                  QStringLiteral("E o vencedor do primeiro zendrilo é..."));
    heading->setPixelFont(QStringLiteral("Lemondrop"), 24, QFont::Bold);
    heading->move(8, 16);
    connect(heading, &zw::Label::clicked, this, zw::guarded([this] { emit backToMenu(); }));

    for (std::size_t slot = 0; slot < m_pictures.size(); ++slot) {
        const QString name = ids::winnerPicture(int(slot) + 1);
        auto* picture = new zw::Picture(this, name);
        picture->loadEmbedded(QStringLiteral(":/assets/%1.jpg").arg(name));
        picture->setGeometry(16, 56, 761, 337);
        // The built-in artwork carries the built-in name: a team the host named gets its own.
        if (const ContestSetup& setup = ContestSetup::current(); setup.named.at(slot))
            picture->showDrawn(
                [slot = int(slot) + 1, name = setup.names.at(slot)](const QSize& pixels) {
                    return TeamArtwork::winnerCard(slot, name, pixels);
                });
        picture->setAccessibleName(QStringLiteral("Vencedor: ") + Scores::teamName(int(slot) + 1));
        picture->hide();
        m_pictures[slot] = picture;
    }
}

bool WinnerPage::announce(bool presenting) {
    ensureBuilt();
    // Hidden on every call, even outside presentation mode, so that an earlier winner's picture
    // never stays up.
    for (zw::Picture* picture : m_pictures)
        picture->hide();
    const int winner = m_scores.winner();
    // The announcement belongs to presentation mode.
    if (!presenting)
        return false;
    // Teams count from 1 and slots from 0, so winner 3 shows m_pictures[2]. A winner of 0 leaves
    // every picture hidden, yet the result is still true.
    if (winner != 0)
        m_pictures.at(winner - 1)->show();
    return true;
}
