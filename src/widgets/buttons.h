#pragma once

#include <QPushButton>
#include <QToolButton>

namespace zw {

// A push button; every click counts, the second press of a double click too.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    PushButton(QWidget* parent, const QString& name, const QString& text);
};

// A small raised button that takes no keyboard focus and can be hidden.
class ToolButton : public QToolButton {
    Q_OBJECT
public:
    ToolButton(QWidget* parent, const QString& name);
};

} // namespace zw
