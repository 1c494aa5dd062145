#include "widgets/window_frame.h"

#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace zw {

void removeFrameInPlace(QWidget* window) {
    if (isFrameless(window))
        return;
    window->winId(); // the native window must exist to change its flags in place
    QWindow* handle = window->windowHandle();
    // The frame as the window manager reports it around where the window really is.
    const QRect outer = window->geometry().marginsAdded(handle->frameMargins());
    const bool plain = !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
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

void addTitleNote(QWidget& window, const QString& note) {
    const QString title = window.windowTitle();
    window.setWindowTitle(title.contains(QStringLiteral(" — "))
                              ? title + QStringLiteral(", ") + note
                              : title + QStringLiteral(" — ") + note);
}

namespace {

// The notes after " — ", and what comes before them.
QStringList titleNotes(const QString& title, QString* name) {
    const qsizetype dash = title.indexOf(QStringLiteral(" — "));
    if (name)
        *name = dash < 0 ? title : title.left(dash);
    return dash < 0 ? QStringList() : title.mid(dash + 3).split(QStringLiteral(", "));
}

} // namespace

bool hasTitleNote(const QWidget& window, const QString& note) {
    return titleNotes(window.windowTitle(), nullptr).contains(note);
}

void removeTitleNote(QWidget& window, const QString& note) {
    QString name;
    QStringList notes = titleNotes(window.windowTitle(), &name);
    if (!notes.removeAll(note))
        return;
    window.setWindowTitle(
        notes.isEmpty() ? name : name + QStringLiteral(" — ") + notes.join(QStringLiteral(", ")));
}

} // namespace zw
