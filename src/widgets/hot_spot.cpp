#include "widgets/hot_spot.h"

#include "widgets/label.h"
#include "widgets/picture.h"

#include <QAbstractButton>
#include <QMetaMethod>
#include <QVariant>

namespace zw {

namespace {

const char* const hostActionProperty = "zendriloHostAction";

std::function<QString(const QWidget*)>& actionSource() {
    static std::function<QString(const QWidget*)> source;
    return source;
}

bool reachable(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled();
}

} // namespace

void setHostAction(QWidget* widget, const QString& action) {
    widget->setProperty(hostActionProperty, action);
}

QString hostAction(const QWidget* widget) {
    const QVariant own = widget->property(hostActionProperty);
    if (own.isValid() || !actionSource())
        return own.toString();
    return actionSource()(widget);
}

void setHostActionSource(std::function<QString(const QWidget*)> source) {
    actionSource() = std::move(source);
}

bool takesClick(const QWidget* widget) {
    if (const auto* label = qobject_cast<const Label*>(widget))
        return label->clickTaken();
    if (const auto* picture = qobject_cast<const Picture*>(widget))
        return picture->clickTaken();
    return qobject_cast<const QAbstractButton*>(widget) != nullptr;
}

bool takesDoubleClick(const QWidget* widget) {
    if (const auto* label = qobject_cast<const Label*>(widget))
        return label->doubleClickTaken();
    if (const auto* picture = qobject_cast<const Picture*>(widget))
        return picture->doubleClickTaken();
    return false;
}

bool pressClick(QWidget* widget) {
    if (!reachable(widget) || !takesClick(widget))
        return false;
    if (auto* label = qobject_cast<Label*>(widget))
        emit label->clicked();
    else if (auto* picture = qobject_cast<Picture*>(widget))
        emit picture->clicked();
    else
        static_cast<QAbstractButton*>(widget)->click();
    return true;
}

bool pressDoubleClick(QWidget* widget) {
    if (!reachable(widget) || !takesDoubleClick(widget))
        return false;
    // The mouse's double click begins with a click.
    if (takesClick(widget))
        pressClick(widget);
    // A click may have taken the widget off show (a page changed): its double click is gone.
    if (!reachable(widget))
        return true;
    if (auto* label = qobject_cast<Label*>(widget))
        emit label->doubleClicked();
    else if (auto* picture = qobject_cast<Picture*>(widget))
        emit picture->doubleClicked();
    return true;
}

} // namespace zw
