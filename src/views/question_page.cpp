/*
 * Shows one question with its lettered answers, and behind each answer a picture that tells how it
 * was judged. The round holds the texts and the judgements, and the page reads them from it
 * whenever it paints. A click is sent out as a signal and alters nothing here; the page changes
 * when the round reports a new question or a new look for one answer. Reports that come before the
 * page is built go to modelChanged() instead.
 */
#include "views/question_page.h"

#include "contest/question_round.h"
#include "views/ids.h"
#include "views/picture_stock.h"
#include "views/title_label.h"
#include "widgets/accessibility.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/picture.h"

namespace {

// The top of each answer's background; its text sits 16 pixels in.
constexpr int answerTops[] = {64, 144, 224, 304};

// The judgement an answer's background shows, as a screen reader reads it.
QString judgement(QuestionRound::Look look) {
    // Neutral leaves the switch and gets an empty string, so the spoken name then ends after the
    // letter. With no default case, compilers that check enum switches can point out a Look added
    // later.
    switch (look) {
    case QuestionRound::Look::Wrong:
        return QStringLiteral(", errada");
    case QuestionRound::Look::Right:
        return QStringLiteral(", certa");
    case QuestionRound::Look::Neutral:
        break;
    }
    return {};
}

// Returning a reference is sound because the names are constants at namespace scope, which outlive
// the callers.
const QString& backgroundOf(QuestionRound::Look look) {
    switch (look) {
    case QuestionRound::Look::Wrong:
        return PictureStock::AnswerWrong;
    case QuestionRound::Look::Right:
        return PictureStock::AnswerRight;
    case QuestionRound::Look::Neutral:
        break;
    }
    return PictureStock::AnswerNeutral;
}

} // namespace

QuestionPage::QuestionPage(QWidget* parent, QuestionRound& round)
    : zw::Page(parent, ids::Question), m_round(round) {
    // Each change repaints what it concerns; a page not yet built shows it all once it is.
    connect(&m_round, &QuestionRound::questionChanged, this, [this] {
        // m_heading, m_question and the answer labels are set in build(), so showText() must not
        // run before it.
        if (isBuilt())
            showText();
        else
            modelChanged();
    });
    connect(&m_round, &QuestionRound::lookChanged, this, [this](int answer) {
        if (isBuilt())
            showLook(answer);
        else
            modelChanged();
    });
}

void QuestionPage::build() {

    // Created back to front: the question lies over the card, each answer over its background.
    m_heading = new zw::Label(this, ids::QuestionHeading);
    m_heading->setPixelFont(QStringLiteral("Lemondrop"), 19, QFont::Bold);
    m_heading->move(24, 24);

    auto* card = new zw::Picture(this, ids::QuestionCard);
    card->loadEmbedded(QStringLiteral(":/assets/card.jpg"));
    card->move(24, 64);
    zw::setDecorative(card);

    m_question = new zw::Label(this, ids::QuestionText);
    m_question->setAutoSize(false);
    m_question->setWordWrap(true);
    m_question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_question->setPixelFont(QStringLiteral("Impact"), 32, QFont::Bold);
    // Set 16 pixels in from the card's corner at (24, 64). The size is fixed, so a long question
    // wraps inside the card instead of widening the label.
    m_question->setGeometry(40, 80, 385, 281);
    connect(m_question, &zw::Label::clicked, this, zw::guarded([this] { emit revealChosen(); }));

    for (std::size_t i = 0; i < m_answers.size(); ++i) {
        auto* background = new zw::Picture(this, ids::answerBackground(int(i)));
        // A neutral start; showQuestion() puts in the look the round holds when the page is
        // refreshed.
        background->showEmbedded(PictureStock::AnswerNeutral);
        // The index becomes a letter: 0 gives "Resposta A", 3 gives "Resposta D".
        background->setAccessibleName(QStringLiteral("Resposta ") + QChar(u'A' + int(i)));
        background->setGeometry(456, answerTops[i], 321, 65);
        m_answers[i].background = background;
    }
    for (std::size_t i = 0; i < m_answers.size(); ++i) {
        // Made after the backgrounds, since a child widget created later lies over its earlier
        // siblings.
        auto* text = new zw::Label(this, ids::answer(int(i)));
        text->setPixelFont(QStringLiteral("Impact"), 27, QFont::Bold);
        text->setTextColor(Qt::black);
        text->move(472, answerTops[i] + 16);
        // Only the text takes the click; its background picture is left unconnected.
        connect(text, &zw::Label::clicked, this,
                zw::guarded([this, i] { emit answerChosen(static_cast<int>(i)); }));
        m_answers[i].text = text;
    }

    zw::Label* title = makeTitleLabel(this, ids::QuestionTitle);
    connect(title, &zw::Label::clicked, this, zw::guarded([this] { emit backToBoard(); }));
}

// The full repaint behind refresh(): texts first, then the four backgrounds, which showText()
// leaves alone.
void QuestionPage::showQuestion() {
    showText();
    for (int i = 0; i < 4; ++i)
        showLook(i);
}

// A new question reported by questionChanged renews just the texts; the backgrounds wait for
// lookChanged, sent for each answer concerned.
void QuestionPage::showText() {
    m_heading->setText(m_round.heading());
    m_question->setText(m_round.question());
    for (int i = 0; i < 4; ++i)
        m_answers[i].text->setText(m_round.answer(i));
}

void QuestionPage::showLook(int answer) {
    // at() throws for an answer outside 0 to 3 instead of reading past the array.
    zw::Picture* background = m_answers.at(answer).background;
    background->showEmbedded(backgroundOf(m_round.look(answer)));
    // The name is built anew each time, so an earlier judgement drops out: "Resposta B, errada"
    // can go back to plain "Resposta B".
    background->setAccessibleName(QStringLiteral("Resposta ") + QChar(u'A' + answer) +
                                  judgement(m_round.look(answer)));
}
