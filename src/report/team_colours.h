#pragma once

#include "contest/scores.h"

#include <QColor>

// Each team's colour, taken from its picture (assets/teamN.jpg): Tarvo's red, Quenda's green,
// Melko's blue, Oxbrin's purple, each dark enough to print distinctly from the others on white,
// in colour and in grey alike (their lightness differs).
namespace team_colours {

inline QColor of(int slot) {
    static const QRgb colours[Scores::Teams] = {
        0xD32F2F, // Tarvo: red
        0x2E7D32, // Quenda: green
        0x1E88E5, // Melko: blue
        0x6A1B9A, // Oxbrin: purple
    };
    return QColor::fromRgb(colours[slot - 1]);
}

} // namespace team_colours
