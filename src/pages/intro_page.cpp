/*
 * Fills the opening page with one picture and passes a click on it as toMenu(), leaving the change
 * of page to whoever listens.
 */
#include "pages/intro_page.h"

#include "widgets/failure_report.h"
#include "widgets/picture.h"

IntroPage::IntroPage(QWidget* parent) : zw::Page(parent, QStringLiteral("Intro")) {
}

void IntroPage::build() {
    auto* artwork = new zw::Picture(this, QStringLiteral("Image16"));
    artwork->loadEmbedded(QStringLiteral(":/assets/intro.jpg"));
    artwork->move(8, 8);
    artwork->setAccessibleName(QStringLiteral("Zendrilo: abrir o menu"));
    connect(artwork, &zw::Picture::clicked, this, zw::guarded([this] { emit toMenu(); }));
}
