#include "widgets/buttons.h"

PushButton::PushButton(QWidget* parent, const QString& name, const QString& caption)
    : QPushButton(caption, parent) {
    setObjectName(name);
}

SpeedButton::SpeedButton(QWidget* parent, const QString& name) : QToolButton(parent) {
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
}
