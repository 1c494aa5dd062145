/*
 * Works out the winner from the scores on show and announces it. The constructor builds one hidden
 * picture per team, all in the same place; Image5DblClick hides them again, compares the scores
 * and shows at most one, and a click on the heading returns to the menu.
 */
#include "phases/winner_page.h"

#include "scoreboard/scoreboard.h"
#include "shell/contest.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"
#include "toolkit/picture.h"
#include "toolkit/window_frame.h"

WinnerPage::WinnerPage(QWidget* parent, Contest& contest) : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("winner"));
    Label35 = new Label(this, QStringLiteral("Label35"),
                        QStringLiteral("E o vencedor do primeiro zendrilo é..."));
    Label35->setFontFace(QStringLiteral("Lemondrop"), 24);
    Label35->move(8, 16);
    connect(Label35, &Label::clicked, this, guarded([this] { Label35Click(); }));

    // In slot order, since index slot - 1 later picks the winner's picture; each name is also that
    // of its asset.
    static const char* const names[Slots] = {"wtarvo", "wquenda", "wmelko", "woxbrin"};
    for (int slot = 1; slot <= Slots; ++slot) {
        const QString name = QString::fromLatin1(names[slot - 1]);
        auto* picture = new Picture(this, name);
        picture->loadEmbedded(QStringLiteral(":/assets/%1.jpg").arg(name));
        picture->setGeometry(16, 56, 761, 337);
        picture->setAccessibleName(QStringLiteral("Vencedor: ") + teamName(slot));
        picture->hide();
        m_pictures[slot - 1] = picture;
    }
    wtarvo = m_pictures[0], wquenda = m_pictures[1], wmelko = m_pictures[2];
    woxbrin = m_pictures[3];
}

void WinnerPage::Image5DblClick() {
    // The pictures share one place, so the one from an earlier announcement has to go first.
    for (Picture* picture : m_pictures)
        picture->hide();

    std::array<qint32, Slots> scores{};
    for (int slot = 1; slot <= Slots; ++slot)
        scores[slot - 1] = integerValue(m_contest.scores.scoreLabel(slot)->caption());

    // Only a team ahead of each of the other three wins; a tie at the top has no winner.
    int winner = 0;
    // Scores of 50, 80, 80 and 20 leave winner at 0: slots 2 and 3 each fail on the other's equal
    // score.
    for (int slot = 1; slot <= Slots; ++slot) {
        bool ahead = true;
        for (int other = 1; other <= Slots; ++other)
            if (other != slot && scores[slot - 1] <= scores[other - 1])
                ahead = false;
        if (ahead)
            winner = slot;
    }

    // The announcement belongs to presentation mode.
    if (!isFrameless(window()))
        return;
    // After a tie the page still opens, with its heading and no picture.
    if (winner != 0)
        winnerPicture(winner)->show();
    m_contest.pages.activate(QStringLiteral("winner"));
}

void WinnerPage::Label35Click() {
    m_contest.pages.activate(QStringLiteral("menu"));
}
