/*
 * Shows one multiple-choice question and judges the answers that are clicked. ShowQuestion fills
 * the page from a bank and keeps the right key in the game state; the category and points must
 * already be there, since the heading is made from them. AnswerClick compares keys, then either
 * marks the answer wrong and applies the phase's penalty, or marks all four and credits the
 * current team. Clicking the question reveals the answer without a credit, and the title leads
 * back to the board of the current phase.
 */
#include "phases/question_page.h"

#include "banks/banks.h"
#include "banks/inspection_page.h"
#include "scoreboard/scoreboard.h"
#include "scoreboard/sound_cues.h"
#include "shell/contest.h"
#include "shell/game_state.h"
#include "shell/title_label.h"
#include "toolkit/accessibility.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"
#include "toolkit/picture.h"

namespace {

// The first letter of the text's object name doubles as the answer's spoken letter, so these names
// have to begin with A to D. The key is what the bank's key line must hold for this answer to be
// right.
struct AnswerPlace {
    const char* text;
    const char* background;
    int top; // of the background; the text sits 16 pixels in
    const char* key;
};

// The order matters: the bank's four answer lines are assigned to these places from top to bottom.
constexpr AnswerPlace answerPlaces[] = {
    {"Acap", "botaoa", 64, "1"},
    {"Bcap", "botaob", 144, "2"},
    {"Ccap", "botaoc", 224, "3"},
    {"Dcap", "botaod", 304, "4"},
};

} // namespace

QuestionPage::QuestionPage(QWidget* parent, Contest& contest)
    : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("pergunta"));

    // Created back to front: the question lies over the card, each answer over its background.
    headcap = new Label(this, QStringLiteral("headcap"));
    headcap->setFontFace(QStringLiteral("Lemondrop"), 19);
    headcap->move(24, 24);

    Image9 = new Picture(this, QStringLiteral("Image9"));
    Image9->loadEmbedded(QStringLiteral(":/assets/card.jpg"));
    Image9->move(24, 64);
    setDecorative(Image9);

    perguntacap = new Label(this, QStringLiteral("perguntacap"));
    perguntacap->setAutoSize(false);
    perguntacap->setWordWrap(true);
    perguntacap->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    perguntacap->setFontFace(QStringLiteral("Impact"), 32);
    perguntacap->setGeometry(40, 80, 385, 281);
    connect(perguntacap, &Label::clicked, this, guarded([this] { perguntacapClick(); }));

    for (std::size_t i = 0; i < m_answers.size(); ++i) {
        const AnswerPlace& place = answerPlaces[i];
        auto* background = new Picture(this, QString::fromLatin1(place.background));
        background->setGeometry(456, place.top, 321, 65);
        m_answers[i].background = background;
        m_answers[i].key = QString::fromLatin1(place.key);
        m_answers[i].letter = QLatin1Char(place.text[0]);
        // Comes after the background and the letter are set, because showJudged uses both.
        showJudged(m_answers[i], Judged::Neutral);
    }
    // A second loop, so that all the backgrounds exist before the first text is created.
    for (std::size_t i = 0; i < m_answers.size(); ++i) {
        const AnswerPlace& place = answerPlaces[i];
        auto* text = new Label(this, QString::fromLatin1(place.text));
        text->setFontFace(QStringLiteral("Impact"), 27);
        text->setTextColor(Qt::black);
        text->move(472, place.top + 16);
        // Only the text takes the click; its background picture is left unconnected.
        connect(text, &Label::clicked, this,
                guarded([this, i] { AnswerClick(static_cast<int>(i)); }));
        m_answers[i].text = text;
    }
    // The named members point to the same widgets as m_answers, which is what the methods below
    // work on.
    botaoa = m_answers[0].background, botaob = m_answers[1].background;
    botaoc = m_answers[2].background, botaod = m_answers[3].background;
    Acap = m_answers[0].text, Bcap = m_answers[1].text;
    Ccap = m_answers[2].text, Dcap = m_answers[3].text;

    Label18 = makeTitleLabel(this, "Label18");
    connect(Label18, &Label::clicked, this, guarded([this] { Label18Click(); }));
}

void QuestionPage::showPoints() {
    const GameState& state = m_contest.state;
    headcap->setText(state.CategoryName + QStringLiteral(" - ") + QString::number(state.Points) +
                     QStringLiteral(" pts"));
}

void QuestionPage::ShowQuestion(int bank, int n) {
    showPoints();
    // Clears the marks that the previous question left on the backgrounds.
    for (const Answer& answer : m_answers)
        showJudged(answer, Judged::Neutral);
    const Banks& banks = m_contest.banks;
    perguntacap->setText(banks.line(bank, 6 * n - 5));
    for (int i = 0; i < 4; ++i)
        m_answers[i].text->setText(banks.line(bank, 6 * n - 4 + i));
    m_contest.state.AnswerKey = banks.line(bank, 6 * n);
    m_contest.pages.activate(QStringLiteral("pergunta"));
}

// In phase 2 a wrong answer opens a steal and leaves the points whole. In another phase the first
// wrong answer halves them, say from 30 to 15, and the Halved flag keeps later wrong answers from
// halving them again. A wrong answer gets its cue and its grey mark in either case.
void QuestionPage::AnswerClick(int answer) {
    GameState& state = m_contest.state;
    const Answer& clicked = m_answers.at(answer);
    // The keys are compared as text, so the key line has to equal "1", "2", "3" or "4" exactly.
    if (state.AnswerKey != clicked.key) {
        if (!state.Halved) {
            if (state.Phase == 2) {
                state.StealOpen = true;
            } else {
                state.Halved = true;
                state.Points = state.Points / 2;
                // The heading shows the points, so it is rewritten once they have been halved.
                showPoints();
            }
        }
        m_contest.cues.RequestCue(SoundCues::CueWrong);
        showJudged(clicked, Judged::Wrong);
        return;
    }
    showRight(clicked);
    // Points may already be halved here, so a right answer after a wrong one earns the reduced
    // amount.
    m_contest.scores.AddPoints(state.CurrentTeam, state.Points);
    m_contest.cues.RequestCue(SoundCues::CueRight);
}

// Marks the answers without touching the score or requesting a cue. If the key matches none of the
// four, the page stays as it is.
void QuestionPage::perguntacapClick() {
    for (const Answer& right : m_answers) {
        if (m_contest.state.AnswerKey == right.key) {
            showRight(right);
            return;
        }
    }
}

// The right answer is recognised by its address, so the argument must be an element of m_answers.
// A copy would leave all four marked wrong.
void QuestionPage::showRight(const Answer& right) {
    for (const Answer& answer : m_answers)
        showJudged(answer, &answer == &right ? Judged::Right : Judged::Wrong);
}

void QuestionPage::showJudged(const Answer& answer, Judged judged) {
    // The background shows the judgement; a screen reader reads it as the background's name.
    const QString name = QStringLiteral("Resposta ") + answer.letter;
    // Picture and accessible name are set together in each case, so that what is seen and what is
    // read aloud agree.
    switch (judged) {
    case Judged::Neutral:
        answer.background->copyPicture(*m_contest.stock.bineutro);
        answer.background->setAccessibleName(name);
        break;
    case Judged::Wrong:
        answer.background->copyPicture(*m_contest.stock.bicinza);
        answer.background->setAccessibleName(name + QStringLiteral(", errada"));
        break;
    case Judged::Right:
        answer.background->copyPicture(*m_contest.stock.biamarelo);
        answer.background->setAccessibleName(name + QStringLiteral(", certa"));
        break;
    }
}

// Teams count from 1, so 0 leaves none selected for the next question. Clearing Halved lets the
// next question be halved once in its turn.
void QuestionPage::Label18Click() {
    GameState& state = m_contest.state;
    state.CurrentTeam = 0;
    m_contest.scores.clearFrames();
    state.Halved = false;
    // The phase number set on entering a board decides where to return. With a phase other than 1
    // or 2 the page does not change.
    if (state.Phase == 1)
        m_contest.pages.activate(QStringLiteral("fase1"));
    else if (state.Phase == 2)
        m_contest.pages.activate(QStringLiteral("fase2"));
}
