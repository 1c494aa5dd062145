#include "phases/quote_phase.h"

#include "shell/contest.h"
#include "shell/title_label.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"

QuotePhase::QuotePhase(QWidget* parent, Contest& contest) : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("fase3"));
    Label* title = makeTitleLabel(this, "Label14");
    connect(title, &Label::clicked, this, guarded([this] { Label14Click(); }));
}

void QuotePhase::Label8Click() {
    m_contest.pages.activate(QStringLiteral("fase3"));
}

void QuotePhase::Label14Click() {
    m_contest.pages.activate(QStringLiteral("menu"));
}
