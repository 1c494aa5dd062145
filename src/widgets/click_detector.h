#pragma once

#include <QObject>

class QWidget;

namespace zw {

// Turns a widget's mouse events into the contest's clicks: a click is a left press and
// release on the widget; a double click is one click, then the double click, and the second
// press of a double click is not a second click.
class ClickDetector : public QObject {
    Q_OBJECT
public:
    explicit ClickDetector(QWidget* widget);

signals:
    void clicked();
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
    bool m_pressed = false;
    bool m_inDoubleClick = false;
};

} // namespace zw
