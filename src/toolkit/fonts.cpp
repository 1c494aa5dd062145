#include "toolkit/fonts.h"

#include <QStringList>

namespace {

struct StandIn {
    const char* face;
    QStringList standIns;
    bool heavy;
};

const std::initializer_list<StandIn>& standIns() {
    // Every face needs an explicit stand-in: left to fontconfig, a missing face can
    // resolve to a symbol font.
    static const std::initializer_list<StandIn> table = {
        {"Lemondrop", {"Comfortaa", "DejaVu Sans"}, true},
        {"Impact", {"DejaVu Sans Condensed", "Liberation Sans Narrow", "DejaVu Sans"}, true},
        {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"}, false},
        {"Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"}, false},
        {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}, false},
    };
    return table;
}

} // namespace

void installFontStandIns() {
    for (const StandIn& entry : standIns())
        QFont::insertSubstitutions(QString::fromLatin1(entry.face), entry.standIns);
}

QFont pixelFont(const QString& family, int pixelHeight, bool bold) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    bool heavy = false;
    for (const StandIn& entry : standIns())
        if (family == QLatin1String(entry.face))
            heavy = entry.heavy;
    // The display faces are heavy by nature; their stand-ins need the bold cut to look alike.
    font.setBold(bold || heavy);
    return font;
}
