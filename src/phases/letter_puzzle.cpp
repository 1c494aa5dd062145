#include "phases/letter_puzzle.h"

#include "shell/contest.h"
#include "shell/title_label.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"

LetterPuzzle::LetterPuzzle(QWidget* parent, Contest& contest)
    : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("3palavras"));
    Label* title = makeTitleLabel(this, "Label12");
    connect(title, &Label::clicked, this, guarded([this] { Label12Click(); }));
}

void LetterPuzzle::Label9Click() {
    m_contest.pages.activate(QStringLiteral("3palavras"));
}

void LetterPuzzle::Label12Click() {
    m_contest.pages.activate(QStringLiteral("menu"));
}
