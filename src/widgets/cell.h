#pragma once

#include "widgets/label.h"

namespace zw {

// A label in a sunken panel, with a background colour and its text centred. A screen reader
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
