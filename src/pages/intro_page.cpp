#include "pages/intro_page.h"

#include "widgets/failure_report.h"
#include "widgets/picture.h"

IntroPage::IntroPage(QWidget* parent) : Page(parent, QStringLiteral("Intro")) {
}

void IntroPage::build() {
    auto* artwork = new Picture(this, QStringLiteral("Image16"));
    artwork->loadEmbedded(QStringLiteral(":/assets/intro.jpg"));
    artwork->move(8, 8);
    artwork->setAccessibleName(QStringLiteral("Zendrilo: abrir o menu"));
    connect(artwork, &Picture::clicked, this, guarded([this] { emit toMenu(); }));
}
