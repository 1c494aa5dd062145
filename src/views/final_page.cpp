#include "views/final_page.h"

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

zw::Label* makeSheetLabel(QWidget* sheet, const QString& name, int x, int y, const char* text,
                          int pixelHeight) {
    auto* label = new zw::Label(sheet, name, QString::fromUtf8(text));
    label->setPixelFont(QStringLiteral("Lemondrop"), pixelHeight, QFont::Bold);
    label->move(x, y);
    return label;
}

// The solution's three answers, as revealed.
const char* const answers[] = {"Quelmo olhando", "Quelmo irritado", "Quelmo \"seca\" a mulher"};

zw::Label* makeAnswerLabel(QWidget* sheet, const QString& name, int y) {
    zw::Label* label = makeSheetLabel(sheet, name, 160, y, "?", 27);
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
    makeSheetLabel(solution, ids::SolutionR, 16, 0, "R", 48);
    makeSheetLabel(solution, ids::SolutionS, 16, 60, "S", 48);
    makeSheetLabel(solution, ids::SolutionD, 40, 64, "D", 27);
    makeSheetLabel(solution, ids::SolutionSecondS, 16, 120, "S", 48);
    makeSheetLabel(solution, ids::SolutionPlus, 40, 120, "+", 27);
    makeSheetLabel(solution, ids::SolutionOE, 16, 176, "OE", 48);
    makeSheetLabel(solution, ids::SolutionSmile, 160, 16, "sorrir", 27);
    m_answers = {makeAnswerLabel(solution, ids::SolutionAnswerD, 72),
                 makeAnswerLabel(solution, ids::SolutionAnswerPlus, 128),
                 makeAnswerLabel(solution, ids::SolutionAnswerOE, 192)};
    auto* figure = new zw::Picture(solution, ids::SolutionFigure);
    figure->loadEmbedded(QStringLiteral(":/assets/figure.jpg"));
    figure->move(610, 88);
    figure->setAccessibleName(QStringLiteral("Clique duplo: revelar a solução"));
    connect(figure, &zw::Picture::doubleClicked, this,
            zw::guarded([this] { emit revealChosen(); }));

    m_book->addTab(m_statement, QStringLiteral("Enunciado"));
    m_book->addTab(solution, QStringLiteral("Solução"));
    m_book->setCurrentWidget(solution);

    static constexpr int betTops[Scores::Teams] = {336, 335, 335, 335};
    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        const int left = 30 + 192 * (slot - 1);
        auto* box = new zw::LineEdit(this, ids::bet(slot), QStringLiteral("0"));
        box->setFont(zw::pixelFont(QStringLiteral("Lemondrop"), 40, QFont::Bold));
        box->setGeometry(left, betTops[slot - 1], 157, 63);
        box->setAccessibleName(QStringLiteral("Aposta de ") + Scores::teamName(slot));
        m_bets[slot - 1] = box;
        box->setOwnerPointer(&m_bets[slot - 1]);
        watchBet(slot, box);
    }
    // The buttons come after the boxes so that they lie over the boxes' right edges.
    for (int slot = 1; slot <= Scores::Teams; ++slot) {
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
            button->hide();
            connect(button, &zw::ToolButton::clicked, this,
                    zw::guarded([this, slot, sign = kind.sign] {
                        emit betApplied(slot, sign, m_bets[slot - 1]->text());
                        // The bet has been used: its typing is no longer the host's to undo.
                        m_bets[slot - 1]->forgetHistory();
                    }));
            m_betButtons[2 * (slot - 1) + k] = button;
        }
    }

    zw::Label* title = makeTitleLabel(this, ids::FinalTitle);
    connect(title, &zw::Label::clicked, this, zw::guarded([this] { emit backToMenu(); }));
}

void FinalPage::showStatement() {
    ensureBuilt();
    m_book->setCurrentWidget(m_statement);
}

void FinalPage::showSolution() {
    for (std::size_t a = 0; a < m_answers.size(); ++a)
        m_answers[a]->setText(m_round.answersShown() ? QString::fromUtf8(answers[a])
                                                     : QStringLiteral("?"));
    // Out once revealed, and in again when the reveal is taken back.
    for (zw::ToolButton* button : m_betButtons)
        button->setVisible(m_round.betsOpen());
}

void FinalPage::showTypedBets() {
    // Only a box whose text differs is set: setting it drops the box's own typing history and
    // moves its cursor, and is no edit of the host's.
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        if (zw::LineEdit* box = m_bets[slot - 1]; box->text() != m_round.typedBet(slot))
            box->setText(m_round.typedBet(slot));
}

void FinalPage::watchBet(int slot, zw::LineEdit* box) {
    // Typed, pasted or undone in the box, not set by the program.
    connect(box, &QLineEdit::textEdited, this, [this, slot](const QString& text) {
        zw::runGuarded([&] { emit betTyped(slot, text); });
    });
    connect(box, &zw::LineEdit::replaced, this,
            [this, slot](zw::LineEdit* copy) { watchBet(slot, copy); });
}
