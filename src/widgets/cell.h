#pragma once

#include "widgets/label.h"

// A panel with a lowered bevel, a background colour and a centred caption.
class Cell : public Label {
    Q_OBJECT
public:
    Cell(QWidget* parent, const QString& name);
};
