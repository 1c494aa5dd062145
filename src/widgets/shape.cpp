/*
 * Paints its whole area as a plain or rounded rectangle. The setters store a colour or pen width
 * and ask for a repaint, and paintEvent() draws from those fields.
 */
#include "widgets/shape.h"

#include <QPainter>
#include <algorithm>

namespace zw {

Shape::Shape(QWidget* parent, const QString& name, Kind kind) : QWidget(parent), m_kind(kind) {
    setObjectName(name);
}

void Shape::setPen(const QColor& colour, int width) {
    m_pen = colour;
    m_penWidth = width;
    update();
}

void Shape::setFill(const QColor& colour) {
    m_fill = colour;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(m_pen, m_penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(m_fill);
    // The pen lies inside the widget's edge.
    const qreal inset = m_penWidth / 2.0;
    // Half of a stroke falls on each side of its path: a pen of 4 insets the path by 2, so it
    // covers 0 to 4.
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_kind == Kind::RoundRectangle) {
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = std::min(width(), height()) / 4.0;
        painter.drawRoundedRect(area, radius, radius);
    } else {
        painter.drawRect(area);
    }
}

} // namespace zw
