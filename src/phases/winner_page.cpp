#include "phases/winner_page.h"

#include "shell/contest.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"

WinnerPage::WinnerPage(QWidget* parent, Contest& contest) : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("winner"));
    Label35 = new Label(this, QStringLiteral("Label35"),
                        QStringLiteral("E o vencedor do primeiro zendrilo é..."));
    Label35->setFontFace(QStringLiteral("Lemondrop"), 24);
    Label35->move(8, 16);
    connect(Label35, &Label::clicked, this, guarded([this] { Label35Click(); }));
}

void WinnerPage::Image5DblClick() {
}

void WinnerPage::Label35Click() {
    m_contest.pages.activate(QStringLiteral("menu"));
}
