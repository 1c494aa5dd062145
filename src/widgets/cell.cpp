/*
 * Derives a cell's reading state from its two colours alone and tells assistive technology when
 * that state changes. Both colour setters note the state, let Label apply the colour, then have
 * colourChanged() compare.
 */
#include "widgets/cell.h"

#include <QAccessible>

namespace zw {

Cell::Cell(QWidget* parent, const QString& name) : Label(parent, name) {
    setAutoSize(false);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    // Label's own setter is called, so no name change is announced during construction.
    Label::setBackgroundColor(Qt::white);
}

void Cell::setTextColor(const QColor& colour) {
    // Read before the colour changes, since the old state is stored nowhere else. On a white
    // background, text going from white to black sends an event; black to red sends none.
    const bool wasCovered = covered(), wasOutside = outside();
    Label::setTextColor(colour);
    colourChanged(wasCovered, wasOutside);
}

void Cell::setBackgroundColor(const QColor& colour) {
    const bool wasCovered = covered(), wasOutside = outside();
    Label::setBackgroundColor(colour);
    colourChanged(wasCovered, wasOutside);
}

bool Cell::outside() const {
    return backgroundColor() != QColor(Qt::white);
}

bool Cell::covered() const {
    return !outside() && textColor() == QColor(Qt::white);
}

void Cell::colourChanged(bool wasCovered, bool wasOutside) {
    // Uncovering a letter changes only its colour; a screen reader hears the letter now.
    if (wasCovered == covered() && wasOutside == outside())
        return;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace zw
