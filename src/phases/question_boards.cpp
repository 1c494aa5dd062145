#include "phases/question_boards.h"

#include "shell/contest.h"
#include "shell/game_state.h"
#include "shell/title_label.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"

QuestionBoard::QuestionBoard(QWidget* parent, Contest& contest, QuestionPage& question, Board board)
    : QWidget(parent), m_contest(contest), m_question(question), m_board(board) {
    const bool one = board == Board::PhaseOne;
    setObjectName(one ? QStringLiteral("fase1") : QStringLiteral("fase2"));
    Label* title = makeTitleLabel(this, one ? "Label21" : "Label15");
    connect(title, &Label::clicked, this, guarded([this] { Label21Click(); }));
}

void QuestionBoard::enterPhase() {
    m_contest.pages.activate(objectName());
    m_contest.state.Phase = m_board == Board::PhaseOne ? 1 : 2;
}

void QuestionBoard::Label21Click() {
    m_contest.pages.activate(QStringLiteral("menu"));
}
