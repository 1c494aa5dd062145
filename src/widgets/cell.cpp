#include "widgets/cell.h"

Cell::Cell(QWidget* parent, const QString& name) : Label(parent, name) {
    setAutoSize(false);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setBackgroundColor(Qt::white);
}
