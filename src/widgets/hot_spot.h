#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zw {

// What a host's click on a widget does, said in the host's words ("Revelar a resposta"): a
// screen reader reads it as the widget's description and as its press action's, and the host's
// map writes it beside the widget's outline. Empty for a widget no click acts on.
void setHostAction(QWidget* widget, const QString& action);
QString hostAction(const QWidget* widget);
// Where a widget given no action of its own finds one: the program's table of its controls.
void setHostActionSource(std::function<QString(const QWidget*)> source);

// Whether a click, or a double click, on the widget does something (a label, a picture or a
// button of the kit).
bool takesClick(const QWidget* widget);
bool takesDoubleClick(const QWidget* widget);

// Does what the host's click on the widget does, as the click itself does it: the widget's own
// clicked() signal. A double click is a click and then the double click, as the mouse gives
// them. Nothing for a widget that is hidden or disabled, or that takes no such click; false then.
bool pressClick(QWidget* widget);
bool pressDoubleClick(QWidget* widget);

} // namespace zw
