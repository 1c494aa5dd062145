/*
 * Lays out the team slots and hot spots as child widgets, turns their clicks into signals, and
 * repaints from Scores whenever it reports a change; it writes no score itself. Frame colours have
 * two sources, the marked team and the team that buzzed first, and showMark and the blink timer
 * both write them. The timer may run only while m_first is 1 to 4, which showFirst ensures by
 * stopping it before anything else.
 */
#include "views/score_panel.h"

#include "banks/contest_setup.h"
#include "contest/buzz_lock.h"
#include "contest/scores.h"
#include "views/ids.h"
#include "views/team_artwork.h"
#include "widgets/accessibility.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/picture.h"
#include "widgets/shape.h"

#include <QTimer>

namespace {
constexpr int BlinkInterval = 250; // ms
}

QString ScorePanel::teamPicturePath(int slot) {
    return QStringLiteral(":/assets/team%1.jpg").arg(slot);
}

ScorePanel::ScorePanel(QWidget* parent, const Scores& scores) : QFrame(parent), m_scores(scores) {
    setObjectName(ids::ScorePanel);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);

    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        // Slots are 192 apart: their left edges fall at 30, 222, 414 and 606.
        const int left = 30 + 192 * (slot - 1);
        auto* frame = new zw::Shape(this, ids::teamFrame(slot));
        frame->setGeometry(left, 6, 157, 93);
        frame->setPen(Qt::white, 2);
        zw::setDecorative(frame); // its picture is read as selected

        auto* picture = new zw::Picture(this, ids::teamPicture(slot));
        picture->loadEmbedded(teamPicturePath(slot));
        picture->setGeometry(left + 2, 8, 153, 89);
        // The built-in picture is already loaded; its path is passed again as the last resort of
        // showTeam.
        if (ContestSetup::current().ownPicture(slot))
            TeamArtwork::showTeam(picture, slot, teamPicturePath(slot));
        picture->setAccessibleName(Scores::teamName(slot));
        connect(picture, &zw::Picture::clicked, this,
                zw::guarded([this, slot] { emit teamChosen(slot); }));

        // Given its size before its text, so that only the font it shows is loaded.
        auto* score = new zw::Label(this, ids::score(slot));
        score->setAutoSize(false);
        score->setPixelFont(QStringLiteral("Lemondrop"), 37, QFont::Bold);
        score->setAlignment(Qt::AlignCenter);
        score->setGeometry(left + 2, 96, 153, 51);
        score->setText(m_scores.text(slot));

        m_frames[slot - 1] = frame;
        m_pictures[slot - 1] = picture;
        m_labels[slot - 1] = score;
    }

    // Reaches x 54, over the first score's box that starts at 32. Made after the labels, it lies
    // on top of them and gets the click.
    auto* editor = new zw::Picture(this, ids::EditScores);
    editor->setGeometry(5, 101, 49, 49);
    editor->setAccessibleName(QStringLiteral("Editar o placar"));
    connect(editor, &zw::Picture::clicked, this, zw::guarded([this] { emit editScores(); }));
    auto* presentation = new zw::Picture(this, ids::Presentation);
    presentation->setGeometry(736, 104, 49, 49);
    presentation->setAccessibleName(
        QStringLiteral("Modo de apresentação; clique duplo: anunciar o vencedor"));
    connect(presentation, &zw::Picture::clicked, this,
            zw::guarded([this] { emit presentationChosen(); }));
    connect(presentation, &zw::Picture::doubleClicked, this,
            zw::guarded([this] { emit announce(); }));

    m_blink = new QTimer(this);
    m_blink->setInterval(BlinkInterval);
    // Indexes with m_first - 1, so a tick with m_first at 0 would read before the array.
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_blinkRed = !m_blinkRed;
        m_frames[m_first - 1]->setPen(m_blinkRed ? QColor(0xFF, 0, 0) : QColor(Qt::white), 2);
    });

    connect(&m_scores, &Scores::scoreChanged, this, &ScorePanel::showScore);
    connect(&m_scores, &Scores::markChanged, this, &ScorePanel::showMark);
}

void ScorePanel::showScore(int slot) {
    // at throws for a slot outside 1 to 4 instead of writing through a stray pointer.
    m_labels.at(slot - 1)->setText(m_scores.text(slot));
}

void ScorePanel::showMark() {
    // The whole row is rewritten, so the team that lost the mark turns white without being
    // remembered.
    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        const bool marked = slot == m_scores.marked();
        m_frames[slot - 1]->setPen(marked ? QColor(0xFF, 0, 0) : QColor(Qt::white), 2);
        // The red frame, as a screen reader reads it.
        m_pictures[slot - 1]->setAccessibleName(marked ? Scores::teamName(slot) +
                                                             QStringLiteral(", selecionado")
                                                       : Scores::teamName(slot));
    }
    // Must follow the loop, which has just given this picture its ordinary name.
    if (m_first)
        m_pictures[m_first - 1]->setAccessibleName(BuzzLock::firstText(m_first));
}

void ScorePanel::showFirst(int team) {
    // Stopped before m_first changes. showMark then gives the team that was blinking its ordinary
    // frame and name back.
    m_blink->stop();
    m_first = team >= 1 && team <= Scores::Teams ? team : 0;
    showMark();
    if (!m_first)
        return;
    // Red at once: the buzz is seen on the next frame, the blink follows.
    m_blinkRed = true;
    // With m_blinkRed set to true, the first tick, 250 ms later, turns the frame white.
    m_frames[m_first - 1]->setPen(QColor(0xFF, 0, 0), 2);
    m_blink->start();
}
