#pragma once

#include "widgets/label.h"

namespace zw {

// A panel with a lowered bevel, a background colour and a centred caption. A screen reader
// reads a letter white on white as covered; the name changes with the colours.
class Cell : public Label {
    Q_OBJECT
public:
    Cell(QWidget* parent, const QString& name);

    // Hide Label's: the colours say whether the letter is covered.
    void setTextColor(const QColor& colour);
    void setBackgroundColor(const QColor& colour);

private:
    void colourChanged(bool wasCovered, bool wasOutside);
    bool covered() const;
    bool outside() const;
};

} // namespace zw
