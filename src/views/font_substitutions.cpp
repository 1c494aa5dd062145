#include "views/font_substitutions.h"

#include <QFont>
#include <QStringList>

namespace {

struct Substitution {
    const char* family;
    QStringList substitutes;
};

} // namespace

void installFontSubstitutions() {
    // Every family needs explicit substitutes: left to fontconfig, a missing family can
    // resolve to a symbol font.
    static const std::initializer_list<Substitution> table = {
        {"Lemondrop", {"Comfortaa", "DejaVu Sans"}},
        {"Impact", {"DejaVu Sans Condensed", "Liberation Sans Narrow", "DejaVu Sans"}},
        {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
        {"Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
        {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
    };
    for (const Substitution& entry : table)
        QFont::insertSubstitutions(QString::fromLatin1(entry.family), entry.substitutes);
}
