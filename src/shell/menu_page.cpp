/*
 * Holds the two navigation pages: the Intro artwork leads to the menu, and the menu's picture
 * leads to the page named "lixo". Both move by asking the shared PageBook to activate a page by
 * its object name. The five phase labels get no handler here; TMainForm connects them to the phase
 * pages it holds.
 */
#include "shell/menu_page.h"

#include "shell/contest.h"
#include "shell/title_label.h"
#include "toolkit/failure.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"
#include "toolkit/picture.h"

namespace {

Label* makePhaseLabel(QWidget* page, const char* name, int y, const char* caption) {
    auto* label = new Label(page, QString::fromLatin1(name), QString::fromUtf8(caption));
    label->setFontFace(QStringLiteral("Lemondrop"), 37);
    label->setAutoSize(false);
    label->move(32, y);
    // The width comes from the size hint, so the font must be set first; measured in another font,
    // the 37-pixel caption could be cut off.
    label->resize(label->sizeHint().width(), 51);
    return label;
}

} // namespace

MenuPage::MenuPage(QWidget* parent, Contest& contest) : QWidget(parent), m_contest(contest) {
    // PageBook finds the page by this object name, so it must match the name passed to activate()
    // in Image16Click.
    setObjectName(QStringLiteral("menu"));
    Label6 = makePhaseLabel(this, "Label6", 56, "Fase I - Diretas");
    Label7 = makePhaseLabel(this, "Label7", 120, "Fase II - Desafios");
    Label8 = makePhaseLabel(this, "Label8", 184, "Fase III - Tolvask ou Brenmyr?");
    Label9 = makePhaseLabel(this, "Label9", 248, "Fase IV - FOrca");
    Label13 = makePhaseLabel(this, "Label13", 312, "Fase V - Final");
    Image11 = new Picture(this, QStringLiteral("Image11"));
    Image11->loadEmbedded(QStringLiteral(":/assets/figure.jpg"));
    // loadEmbedded has already sized the widget to its image, so only the position is set.
    Image11->move(632, 240);
    Image11->setAccessibleName(QStringLiteral("Ver os bancos de perguntas"));
    Label1 = makeTitleLabel(this, "Label1");
    connect(Image11, &Picture::clicked, this, guarded([this] { Image11Click(); }));
}

void MenuPage::Image11Click() {
    m_contest.pages.activate(QStringLiteral("lixo"));
}

IntroPage::IntroPage(QWidget* parent, Contest& contest) : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("Intro"));
    Image16 = new Picture(this, QStringLiteral("Image16"));
    Image16->loadEmbedded(QStringLiteral(":/assets/intro.jpg"));
    Image16->move(8, 8);
    Image16->setAccessibleName(QStringLiteral("Zendrilo: abrir o menu"));
    connect(Image16, &Picture::clicked, this, guarded([this] { Image16Click(); }));
}

void IntroPage::Image16Click() {
    // Goes through the shared book, so no pointer to the menu page is needed.
    m_contest.pages.activate(QStringLiteral("menu"));
}
