#include "phases/final_phase.h"

#include "shell/contest.h"
#include "shell/title_label.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"

FinalPhase::FinalPhase(QWidget* parent, Contest& contest) : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("final"));
    Label* title = makeTitleLabel(this, "Label34");
    connect(title, &Label::clicked, this, guarded([this] { Label21Click(); }));
}

void FinalPhase::Label13Click() {
    m_contest.pages.activate(QStringLiteral("final"));
}

void FinalPhase::Label21Click() {
    m_contest.pages.activate(QStringLiteral("menu"));
}
