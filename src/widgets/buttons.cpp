/*
 * Gives both button types the object name their caller passes, and fixes the tool button's focus
 * and raised look.
 */
#include "widgets/buttons.h"

namespace zw {

PushButton::PushButton(QWidget* parent, const QString& name, const QString& text)
    : QPushButton(text, parent) {
    setObjectName(name);
}

ToolButton::ToolButton(QWidget* parent, const QString& name) : QToolButton(parent) {
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
}

} // namespace zw
