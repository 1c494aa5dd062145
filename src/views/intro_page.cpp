/*
 * Shows the opening picture near the page's top left corner, gives it a name for screen readers,
 * and passes a click on it on as the signal towards the menu.
 */
#include "views/intro_page.h"

#include "views/ids.h"
#include "widgets/failure_report.h"
#include "widgets/picture.h"

IntroPage::IntroPage(QWidget* parent) : zw::Page(parent, ids::Intro) {
}

QString IntroPage::artworkPath() {
    return QStringLiteral(":/assets/intro.jpg");
}

void IntroPage::build() {
    auto* artwork = new zw::Picture(this, ids::IntroArtwork);
    artwork->loadEmbedded(artworkPath());
    artwork->move(8, 8);
    artwork->setAccessibleName(QStringLiteral("Zendrilo: abrir o menu"));
    connect(artwork, &zw::Picture::clicked, this, zw::guarded([this] { emit toMenu(); }));
}
