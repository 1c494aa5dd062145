#include "app/font_substitutions.h"

#include <QFont>
#include <QStringList>

namespace {

struct StandIn {
    const char* face;
    QStringList standIns;
};

} // namespace

void installFontSubstitutions() {
    // Every face needs an explicit stand-in: left to fontconfig, a missing face can
    // resolve to a symbol font.
    static const std::initializer_list<StandIn> table = {
        {"Lemondrop", {"Comfortaa", "DejaVu Sans"}},
        {"Impact", {"DejaVu Sans Condensed", "Liberation Sans Narrow", "DejaVu Sans"}},
        {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
        {"Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
        {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
    };
    for (const StandIn& entry : table)
        QFont::insertSubstitutions(QString::fromLatin1(entry.face), entry.standIns);
}
