/*
 * Builds a label with fixed text, font and colour, turning automatic sizing off before giving it a
 * fixed 297 by 44 rectangle.
 */
#include "views/title_label.h"

#include "widgets/label.h"

zw::Label* makeTitleLabel(QWidget* page, const QString& name) {
    auto* title = new zw::Label(page, name, QStringLiteral("Zendrilo"));
    title->setAutoSize(false);
    title->setPixelFont(QStringLiteral("Lemondrop"), 32, QFont::Bold);
    title->setTextColor(QColor(0xC0, 0xC0, 0xC0));
    title->setGeometry(480, 8, 297, 44);
    return title;
}
