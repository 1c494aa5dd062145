#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QScreen;

// A second window, for the audience: the host's contest area, drawn at the scale that fills the
// window and centred on black. It only watches: it repaints when the contest area repaints,
// ignores clicks and keys, and while the private page is on show (the inspection page, with the
// bank texts) it keeps the picture it showed before.
class AudienceScreen : public QWidget {
    Q_OBJECT
public:
    // area: the host's contest area; privatePage: a page inside it the audience must not see.
    AudienceScreen(QWidget* area, const QWidget* privatePage);
    ~AudienceScreen() override;

    // Full screen on the screen of that index, or on the first screen that is not the host
    // window's when the index is negative or names no screen; with no screen but the host
    // window's (or that one asked for), a window beside the host's, which the host can drag to
    // wherever the audience looks.
    void open(QWidget* host, int screenIndex = -1);

    // The picture it shows of the contest area (without the black around it).
    QImage frame() const { return m_frame; }
    // The picture of the whole contest area drawn afresh at the same scale, leaving the one on
    // show as it is.
    QImage freshFrame() const;
    // Where that picture lies in the window.
    QRect frameRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void watch(QObject* object);
    // Draws the parts of the contest area in `changed` (the area's coordinates) into the
    // picture, and returns where they lie in the picture.
    QRegion renderInto(QImage& frame, const QRegion& changed) const;
    void renderFrame();
    // The host repainted `changed` of the contest area (the area's coordinates).
    void areaChanged(const QRegion& changed);
    // The part of the picture that shows the contest area's `changed`, with a margin for the
    // edges that antialiasing draws across.
    QRect frameRectOf(const QRect& changed) const;
    QScreen* chooseScreen() const;
    void place();
    // Where on the screen's `area` a window of its own leaves the host's window uncovered.
    QRect besideHost(const QRect& area) const;
    void screensChanged();

    QPointer<QWidget> m_area;
    QPointer<const QWidget> m_privatePage;
    QPointer<QWidget> m_host;
    int m_screenIndex = -1;
    QImage m_frame;
    // The whole picture is to be drawn again (new size, first paint).
    bool m_stale = true;
    // What the host repainted since the picture was last drawn (the area's coordinates).
    QRegion m_changed;
    mutable bool m_rendering = false;
};
