/*
 * Builds the final round's page: a tab book with the scenario and the solution sheet, and under it
 * a bet box for each team with one button to add the bet and one to take it away. Clicks leave as
 * signals, so neither the scores nor the round are changed here. When the round reports a changed
 * solution, modelChanged() is called, and showSolution() reads the round anew to set the answers
 * and the buttons. The widgets exist only once build() has run.
 */
#include "pages/final_page.h"

#include "contest/final_round.h"
#include "contest/scores.h"
#include "pages/title_label.h"
#include "widgets/buttons.h"
#include "widgets/edit_box.h"
#include "widgets/failure_report.h"
#include "widgets/fonts.h"
#include "widgets/label.h"
#include "widgets/picture.h"

#include <QTabBar>
#include <QTabWidget>

namespace {

const QColor red(0xFF, 0, 0);

// The scenario, line by line; every line but the last ends with a space.
const char* const scenario[] = {
    "Derla estava no bar com o namorado Quelmo. Em ",
    "meio a uma conversa, passa uma mulher muito ",
    "bonita em frente à mesa do casal, e Quelmo a \"seca\" ",
    "com os olhos. Indignada com a ousadia do ",
    "namorado, Derla decide dar o troco: espera até ",
    "que Quelmo esteja olhando para ela, e sorri de ",
    "forma simpática para o rapaz da mesa do lado, o ",
    "que deixa Quelmo furioso.",
};

// The caption is decoded as UTF-8 but the object name as Latin-1, so accents belong only in the
// caption.
Label* makeSheetLabel(QWidget* sheet, const char* name, int x, int y, const char* caption,
                      int pixelHeight) {
    auto* label = new Label(sheet, QString::fromLatin1(name), QString::fromUtf8(caption));
    label->setFontFace(QStringLiteral("Lemondrop"), pixelHeight, QFont::Bold);
    label->move(x, y);
    return label;
}

// The solution's three answers, as revealed.
const char* const answers[] = {"Quelmo olhando", "Quelmo irritado", "Quelmo \"seca\" a mulher"};

// Starts as a question mark; showSolution() replaces the text later.
Label* makeAnswerLabel(QWidget* sheet, const char* name, int y) {
    Label* label = makeSheetLabel(sheet, name, 160, y, "?", 27);
    label->setTextColor(red);
    return label;
}

} // namespace

QStringList FinalPage::statementLines() {
    QStringList lines;
    for (const char* line : scenario)
        lines << QString::fromUtf8(line);
    return lines;
}

// The round is kept by reference and must outlive the page.
FinalPage::FinalPage(QWidget* parent, FinalRound& round)
    : Page(parent, QStringLiteral("final")), m_round(round) {
    connect(&m_round, &FinalRound::solutionChanged, this, &FinalPage::modelChanged);
}

void FinalPage::build() {

    m_book = new QTabWidget(this);
    m_book->setObjectName(QStringLiteral("finalbook"));
    m_book->setGeometry(8, 48, 777, 281);
    m_book->tabBar()->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));

    // Made without a parent, like the solution sheet below: addTab() hands both to the tab book,
    // which then owns them.
    m_statement = new QWidget;
    m_statement->setObjectName(QStringLiteral("Enunciado"));
    auto* problem = new TextBox(m_statement, QStringLiteral("Memo1"));
    problem->setGeometry(8, 6, 753, 241);
    problem->setReadOnly(true);
    problem->setAccessibleName(QStringLiteral("Enunciado"));
    problem->setFrameShape(QFrame::NoFrame);
    problem->setFont(pixelFont(QStringLiteral("Lemondrop"), 21, QFont::Bold));
    // With both scroll bars off, nothing on screen would show that a longer scenario runs past the
    // box, so the text has to fit.
    problem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    problem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    problem->setPlainText(statementLines().join(QLatin1Char('\n')));

    auto* solution = new QWidget;
    solution->setObjectName(QStringLiteral("Solucao"));
    makeSheetLabel(solution, "Label26", 16, 0, "R", 48);
    makeSheetLabel(solution, "Label27", 16, 60, "S", 48);
    makeSheetLabel(solution, "Label30", 40, 64, "D", 27);
    makeSheetLabel(solution, "Label28", 16, 120, "S", 48);
    makeSheetLabel(solution, "Label31", 40, 120, "+", 27);
    makeSheetLabel(solution, "Label29", 16, 176, "OE", 48);
    makeSheetLabel(solution, "Label32", 160, 16, "sorrir", 27);
    // The order here must be that of the answers array, since showSolution() pairs the two by
    // index.
    m_answers = {makeAnswerLabel(solution, "finalsd", 72),
                 makeAnswerLabel(solution, "finalsmais", 128),
                 makeAnswerLabel(solution, "finaloe", 192)};
    auto* figure = new Picture(solution, QStringLiteral("Image18"));
    figure->loadEmbedded(QStringLiteral(":/assets/figure.jpg"));
    figure->move(610, 88);
    figure->setAccessibleName(QStringLiteral("Clique duplo: revelar a solução"));
    // The figure only asks for the reveal. The answers stay as they are until showSolution() finds
    // them shown in the round.
    connect(figure, &Picture::doubleClicked, this, guarded([this] { emit revealChosen(); }));

    m_book->addTab(m_statement, QStringLiteral("Enunciado"));
    m_book->addTab(solution, QStringLiteral("Solução"));
    // A tab widget shows the first tab added, which is the statement, so the solution has to be
    // brought to the front by hand.
    m_book->setCurrentWidget(solution);

    static constexpr int betTops[Scores::Teams] = {336, 335, 335, 335};
    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        // Boxes start at 30, 222, 414 and 606 for the first four slots. The first covers x 30 to
        // 186 and its buttons start at 184, so they overlap by three pixels.
        const int left = 30 + 192 * (slot - 1);
        auto* box = new EditBox(this, QStringLiteral("bet%1").arg(slot), QStringLiteral("0"));
        box->setFont(pixelFont(QStringLiteral("Lemondrop"), 40, QFont::Bold));
        box->setGeometry(left, betTops[slot - 1], 157, 63);
        box->setAccessibleName(QStringLiteral("Aposta de ") + Scores::teamName(slot));
        m_bets[slot - 1] = box;
        box->setHolder(&m_bets[slot - 1]);
    }
    // The buttons come after the boxes so that they lie over the boxes' right edges.
    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        const int left = 184 + 192 * (slot - 1);
        struct Kind {
            const char* suffix;
            const char* what; // what it does, for a screen reader
            int top;
            int height;
            int sign;
        };
        // The last number is the sign sent with the bet: 1 adds it to the team's score, -1 takes
        // it away.
        static constexpr Kind kinds[] = {{"c", "Somar a aposta ao placar de ", 336, 33, 1},
                                         {"e", "Tirar a aposta do placar de ", 368, 30, -1}};
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            const Kind& kind = kinds[k];
            auto* button = new SpeedButton(
                this, QStringLiteral("bf%1%2").arg(slot).arg(QLatin1String(kind.suffix)));
            button->setGeometry(left, kind.top, 23, kind.height);
            button->setAccessibleName(QString::fromUtf8(kind.what) + Scores::teamName(slot));
            // Hidden from the start; showSolution() shows the buttons while the round has bets
            // open.
            button->hide();
            // Slot and sign are captured by value because the loop variables are gone by the time
            // of a click. The bet's text is read at the click, so it is what the box holds then.
            connect(button, &SpeedButton::clicked, this, guarded([this, slot, sign = kind.sign] {
                        emit betApplied(slot, sign, m_bets[slot - 1]->text());
                        // The bet has been used: its typing is no longer the host's to undo.
                        m_bets[slot - 1]->forgetHistory();
                    }));
            // Two buttons per team, side by side: team 1 has indexes 0 and 1, and team 3's
            // subtract button is 2 * 2 + 1 = 5.
            m_betButtons[2 * (slot - 1) + k] = button;
        }
    }

    Label* title = makeTitleLabel(this, "Label34");
    connect(title, &Label::clicked, this, guarded([this] { emit backToMenu(); }));
}

void FinalPage::showStatement() {
    // The statement can be asked for before the page was ever shown, and the book and its sheet
    // come from build().
    ensureBuilt();
    m_book->setCurrentWidget(m_statement);
}

// Works in both directions, as it takes everything from the round and remembers nothing: taking a
// reveal back restores the question marks. It needs a page already built.
void FinalPage::showSolution() {
    for (std::size_t a = 0; a < m_answers.size(); ++a)
        m_answers[a]->setText(m_round.answersShown() ? QString::fromUtf8(answers[a])
                                                     : QStringLiteral("?"));
    // Out once revealed, and in again when the reveal is taken back.
    for (SpeedButton* button : m_betButtons)
        button->setVisible(m_round.betsOpen());
}
