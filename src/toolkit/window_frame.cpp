#include "toolkit/window_frame.h"

#include <QWidget>
#include <QWindow>

void removeFrameInPlace(QWidget* window) {
    if (isFrameless(window))
        return;
    const QRect outer = window->frameGeometry();
    const bool plain = !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    window->winId(); // the native window must exist to change its flags in place
    QWindow* handle = window->windowHandle();
    // Changing the widget's own flags would hide and re-show it, and a window manager may
    // then move it; the native window's flags change where it stands.
    handle->setFlags(handle->flags() | Qt::FramelessWindowHint);
    if (plain)
        window->setGeometry(outer);
}

bool isFrameless(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    const Qt::WindowFlags flags = handle ? handle->flags() : window->windowFlags();
    return flags.testFlag(Qt::FramelessWindowHint);
}
