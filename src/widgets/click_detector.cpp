/*
 * Filters the watched widget's left-button events and turns them into two signals. A double click
 * arrives as press, release, double-click press, release: the first release emits clicked(), the
 * third event emits doubleClicked(), and the last release emits nothing. Left-button events are
 * consumed here, so the widget's own handlers don't see them; other events pass through.
 */
#include "widgets/click_detector.h"

#include <QMouseEvent>
#include <QWidget>

namespace zw {

ClickDetector::ClickDetector(QWidget* widget) : QObject(widget), m_widget(widget) {
    widget->installEventFilter(this);
}

bool ClickDetector::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        m_inDoubleClick = false;
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = false;
        m_inDoubleClick = true;
        emit doubleClicked();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A release outside the widget's rectangle is no click, so a press can be cancelled by
        // dragging away.
        const bool click =
            m_pressed && !m_inDoubleClick && m_widget->rect().contains(mouse->position().toPoint());
        // Both flags are reset before the signal, so a slot that leads to further mouse events
        // finds no press pending.
        m_pressed = false;
        m_inDoubleClick = false;
        if (click)
            emit clicked();
        return true;
    }
    default:
        return false;
    }
}

} // namespace zw
