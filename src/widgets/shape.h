#pragma once

#include <QColor>
#include <QWidget>

namespace zw {

// A rectangle or rounded rectangle drawn with a pen and a fill.
class Shape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, RoundRectangle };

    Shape(QWidget* parent, const QString& name, Kind kind = Kind::Rectangle);

    void setPen(const QColor& colour, int width = 1);
    QColor penColor() const { return m_pen; }
    void setFill(const QColor& colour);
    QColor fillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QColor m_pen = Qt::black;
    int m_penWidth = 1;
    QColor m_fill = Qt::white;
};

} // namespace zw
