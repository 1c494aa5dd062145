#include "widgets/fonts.h"

QFont pixelFont(const QString& family, int pixelHeight, QFont::Weight weight) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setWeight(weight);
    return font;
}
