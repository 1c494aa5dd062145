/*
 * Lays out the final's page as a book with two tabs, statement and solution, above one bet box per
 * team, each with a button to add the bet and one to take it away. The page decides nothing
 * itself: a double click, typing or a button press leaves as a signal, and the answers, bets and
 * button visibility are read back from the round in refresh(). The widgets exist only after
 * build(), so code that reaches for them from outside has to call ensureBuilt() first.
 */
#include "views/final_page.h"

#include "banks/contest_setup.h"
#include "contest/final_round.h"
#include "contest/scores.h"
#include "views/ids.h"
#include "views/title_label.h"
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

zw::Label* makeSheetLabel(QWidget* sheet, const QString& name, int x, int y, const QString& text,
                          int pixelHeight) {
    auto* label = new zw::Label(sheet, name, text);
    label->setPixelFont(QStringLiteral("Lemondrop"), pixelHeight, QFont::Bold);
    label->move(x, y);
    return label;
}

// Starts as a question mark; showSolution() puts the answer in its place once the round says the
// answers are shown.
zw::Label* makeAnswerLabel(QWidget* sheet, const QString& name, int y) {
    zw::Label* label = makeSheetLabel(sheet, name, 160, y, QStringLiteral("?"), 27);
    label->setTextColor(red);
    return label;
}

} // namespace

// build() copies these lines into the text box; refresh() does not set them again.
QStringList FinalPage::statementLines() {
    return ContestSetup::current().scenario;
}

// Makes no widgets: m_book and m_statement hold no usable pointer until build() has run.
FinalPage::FinalPage(QWidget* parent, FinalRound& round)
    : zw::Page(parent, ids::Final), m_round(round) {
    connect(&m_round, &FinalRound::solutionChanged, this, &FinalPage::modelChanged);
    connect(&m_round, &FinalRound::typedBetsChanged, this, &FinalPage::modelChanged);
}

void FinalPage::build() {

    m_book = new QTabWidget(this);
    m_book->setObjectName(ids::FinalTabs);
    m_book->setGeometry(8, 48, 777, 281);
    m_book->tabBar()->setFont(zw::pixelFont(QStringLiteral("MS Sans Serif"), 11));

    // Made without a parent, like the solution sheet below; addTab() hands both to the book, which
    // then owns them.
    m_statement = new QWidget;
    m_statement->setObjectName(ids::Statement);
    auto* problem = new zw::PlainTextEdit(m_statement, ids::StatementText);
    problem->setGeometry(8, 6, 753, 241);
    problem->setReadOnly(true);
    problem->setAccessibleName(QStringLiteral("Enunciado"));
    problem->setFrameShape(QFrame::NoFrame);
    problem->setFont(zw::pixelFont(QStringLiteral("Lemondrop"), 21, QFont::Bold));
    problem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    problem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    problem->setPlainText(statementLines().join(QLatin1Char('\n')));

    auto* solution = new QWidget;
    solution->setObjectName(ids::Solution);
    // The four terms, each with its small mark beside it where it has one.
    const ContestSetup& setup = ContestSetup::current();
    const ContestSetup builtIn = ContestSetup::builtIn();
    struct Row {
        QString term;
        QString mark;
        int top;
        int markTop;
    };
    // Rows pair with setup.terms and setup.marks by index, so their order here is the order of the
    // setup's arrays.
    const Row rows[] = {{ids::SolutionR, ids::SolutionFirstMark, 0, 4},
                        {ids::SolutionS, ids::SolutionD, 60, 64},
                        {ids::SolutionSecondS, ids::SolutionPlus, 120, 120},
                        {ids::SolutionOE, ids::SolutionLastMark, 176, 180}};
    for (int t = 0; t < ContestSetup::Terms; ++t) {
        const Row& row = rows[t];
        zw::Label* term = makeSheetLabel(solution, row.term, 16, row.top, setup.terms[t], 48);
        // A term without a mark gets no label at all, so a lookup by that mark's id finds nothing.
        if (setup.marks[t].isEmpty())
            continue;
        // Beside the term: where the built-in marks stand, or after a term of the host's.
        const int left = setup.terms[t] == builtIn.terms[t] ? 40 : 16 + term->width();
        // 16 is the term's own left edge: a host's term 70 pixels wide has its mark at 86, right
        // against it, while a built-in term keeps its mark at 40.
        makeSheetLabel(solution, row.mark, left, row.markTop, setup.marks[t], 27);
    }
    // The first answer stands open from the start; only the three after it wait behind question
    // marks.
    makeSheetLabel(solution, ids::SolutionSmile, 160, 16, setup.answers[0], 27);
    // Order matters: entry a shows answers[a + 1] of the setup, since answers[0] is the open label
    // above.
    m_answers = {makeAnswerLabel(solution, ids::SolutionAnswerD, 72),
                 makeAnswerLabel(solution, ids::SolutionAnswerPlus, 128),
                 makeAnswerLabel(solution, ids::SolutionAnswerOE, 192)};
    auto* figure = new zw::Picture(solution, ids::SolutionFigure);
    figure->loadEmbedded(QStringLiteral(":/assets/figure.jpg"));
    figure->move(610, 88);
    figure->setAccessibleName(QStringLiteral("Clique duplo: revelar a solução"));
    // Only announces the wish to reveal. The question marks stay until the round reports its
    // answers as shown and the page is refreshed.
    connect(figure, &zw::Picture::doubleClicked, this,
            zw::guarded([this] { emit revealChosen(); }));

    m_book->addTab(m_statement, QStringLiteral("Enunciado"));
    m_book->addTab(solution, QStringLiteral("Solução"));
    m_book->setCurrentWidget(solution);

    static constexpr int betTops[Scores::Teams] = {336, 335, 335, 335};
    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        // Slots count from 1 and the arrays from 0. Slot 3 has its box at 30 + 192 * 2 = 414,
        // covering pixels 414 to 570.
        const int left = 30 + 192 * (slot - 1);
        auto* box = new zw::LineEdit(this, ids::bet(slot), QStringLiteral("0"));
        box->setFont(zw::pixelFont(QStringLiteral("Lemondrop"), 40, QFont::Bold));
        box->setGeometry(left, betTops[slot - 1], 157, 63);
        box->setAccessibleName(QStringLiteral("Aposta de ") + Scores::teamName(slot));
        m_bets[slot - 1] = box;
        // The box is given the address of its entry in m_bets because a copy may replace it; later
        // code reaches the box through that entry and keeps no pointer of its own.
        box->setOwnerPointer(&m_bets[slot - 1]);
        watchBet(slot, box);
    }
    // The buttons come after the boxes so that they lie over the boxes' right edges.
    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        // For slot 3 this is 184 + 384 = 568, so the button covers the last three pixels of the
        // box that ends at 570.
        const int left = 184 + 192 * (slot - 1);
        struct Kind {
            QString (*id)(int slot);
            const char* what; // what it does, for a screen reader
            int top;
            int height;
            int sign;
        };
        static constexpr Kind kinds[] = {
            {ids::betAdd, "Somar a aposta ao placar de ", 336, 33, 1},
            {ids::betTakeAway, "Tirar a aposta do placar de ", 368, 30, -1}};
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            const Kind& kind = kinds[k];
            auto* button = new zw::ToolButton(this, kind.id(slot));
            button->setGeometry(left, kind.top, 23, kind.height);
            button->setAccessibleName(QString::fromUtf8(kind.what) + Scores::teamName(slot));
            // Hidden until showSolution() finds the bets open.
            button->hide();
            connect(button, &zw::ToolButton::clicked, this,
                    zw::guarded([this, slot, sign = kind.sign] {
                        // The box is looked up at the click, not captured when the button was
                        // made. The text goes out before the history is dropped, exactly as the
                        // box holds it, with no check that it is a number.
                        emit betApplied(slot, sign, m_bets[slot - 1]->text());
                        // The bet has been used: its typing is no longer the host's to undo.
                        m_bets[slot - 1]->forgetHistory();
                    }));
            // Two entries per slot, adding first: the button that takes away slot 3's bet is at 2
            // * 2 + 1 = 5.
            m_betButtons[2 * (slot - 1) + k] = button;
        }
    }

    zw::Label* title = makeTitleLabel(this, ids::FinalTitle);
    connect(title, &zw::Label::clicked, this, zw::guarded([this] { emit backToMenu(); }));
}

void FinalPage::showStatement() {
    // Needed before m_book is touched: this may be called before the page has been built.
    ensureBuilt();
    m_book->setCurrentWidget(m_statement);
}

// Works in both directions, since it sets the state from the round each time: taking a reveal back
// restores the question marks and hides the buttons.
void FinalPage::showSolution() {
    for (std::size_t a = 0; a < m_answers.size(); ++a)
        m_answers[a]->setText(m_round.answersShown() ? ContestSetup::current().answers[a + 1]
                                                     : QStringLiteral("?"));
    // Out once revealed, and in again when the reveal is taken back.
    for (zw::ToolButton* button : m_betButtons)
        button->setVisible(m_round.betsOpen());
}

// While the host types, a round that echoes the same text leaves the box alone. Where the text
// does differ, setText() does not emit textEdited, so no betTyped goes back to the round and no
// loop starts.
void FinalPage::showTypedBets() {
    // Only a box whose text differs is set: setting it drops the box's own typing history and
    // moves its cursor, and is no edit of the host's.
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        if (zw::LineEdit* box = m_bets[slot - 1]; box->text() != m_round.typedBet(slot))
            box->setText(m_round.typedBet(slot));
}

// Calls itself for each replacement, so a copy of a copy is still watched under the same slot;
// without that, typing would go unheard after the first replacement.
void FinalPage::watchBet(int slot, zw::LineEdit* box) {
    // Typed, pasted or undone in the box, not set by the program.
    connect(box, &QLineEdit::textEdited, this, [this, slot](const QString& text) {
        zw::runGuarded([&] { emit betTyped(slot, text); });
    });
    connect(box, &zw::LineEdit::replaced, this,
            [this, slot](zw::LineEdit* copy) { watchBet(slot, copy); });
}
