#include "phases/question_page.h"

#include "shell/contest.h"
#include "shell/title_label.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"

QuestionPage::QuestionPage(QWidget* parent, Contest& contest)
    : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("pergunta"));
    Label18 = makeTitleLabel(this, "Label18");
    connect(Label18, &Label::clicked, this, guarded([this] { Label18Click(); }));
}

void QuestionPage::ShowQuestion(int, int) {
    m_contest.pages.activate(QStringLiteral("pergunta"));
}

void QuestionPage::Label18Click() {
}
