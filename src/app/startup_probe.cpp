/*
 * Times the start-up by following a chain of events: the widget's Show, the first Expose of its
 * native window, a queued call after that expose, then the event loop's first wait. Each step arms
 * the next, and the event filter moves from the widget to its QWindow on the way. The marks go to
 * stderr.
 */
#include "app/startup_probe.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The peak resident set so far, in KiB (VmHWM), or -1 where the system does not say.
long long peakKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long long peak = -1;
    // The blank in the format matches any run of spaces or tabs, so "VmHWM:   5124 kB" gives 5124;
    // with no such line, peak stays -1.
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lld", &peak) == 1)
            break;
    std::fclose(status);
    return peak;
}

void stamp(const char* what) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "%s %lld\n", what,
                 static_cast<long long>(std::chrono::nanoseconds(now).count()));
    // std::_Exit() flushes no stdio buffers, so the line must be out before painted() can end the
    // program.
    std::fflush(stderr);
}

class StartupProbe : public QObject {
public:
    explicit StartupProbe(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(parent());
        // Expose events go to the QWindow, which may not exist before the widget is shown.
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
        // The event still goes on to its receiver.
        return false;
    }

private:
    void painted() {
        stamp("frame");
        if (qgetenv("ZENDRILO_FRAME_MARK") == "exit")
            std::_Exit(0); // a profiler's count ends here
        std::fprintf(stderr, "frame-peak %lld\n", peakKiB());
        std::fflush(stderr);
        // aboutToBlock comes before every wait of the event loop; m_idle lets only the first one
        // print.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] {
                    if (m_idle)
                        return;
                    m_idle = true;
                    stamp("idle");
                });
    }

    bool m_idle = false;
};

} // namespace

void installStartupProbe(QWidget* window) {
    if (qEnvironmentVariableIsSet("ZENDRILO_FRAME_MARK"))
        new StartupProbe(window);
}
