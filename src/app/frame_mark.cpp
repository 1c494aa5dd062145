/*
 * When an environment variable asks for it, prints on stderr the steady-clock time at which a
 * window has painted after its expose, and the time at which the event loop next runs out of work.
 * One FrameMark moves from the widget to its native window, then to the dispatcher's signal.
 */
#include "app/frame_mark.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace {

void stamp(const char* what) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "%s %lld\n", what,
                 static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stderr);
}

class FrameMark : public QObject {
public:
    explicit FrameMark(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(parent());
        // The expose goes to the QWindow, not to the widget, so the filter moves there once the
        // handle exists. Each stage removes its own filter, which keeps the frame to one stamp.
        if (watched == window && event->type() == QEvent::Show && window->windowHandle()) {
            window->removeEventFilter(this);
            window->windowHandle()->installEventFilter(this);
        } else if (event->type() == QEvent::Expose && window->windowHandle()->isExposed()) {
            // The expose paints the whole window and flushes it before it returns; queued,
            // the mark comes after that.
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { painted(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void painted() {
        stamp("frame");
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] {
                    // aboutToBlock comes each time the loop is about to wait; only the first is
                    // printed.
                    if (m_idle)
                        return;
                    m_idle = true;
                    stamp("idle");
                });
    }

    bool m_idle = false;
};

} // namespace

void installFrameMark(QWidget* window) {
    // The window is the mark's parent and deletes it.
    if (qEnvironmentVariableIsSet("ZENDRILO_FRAME_MARK"))
        new FrameMark(window);
}
