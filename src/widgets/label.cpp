#include "widgets/label.h"

#include "widgets/click_detector.h"
#include "widgets/fonts.h"
#include <QMetaMethod>

namespace zw {

Label::Label(QWidget* parent, const QString& name, const QString& text) : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    auto* detector = new ClickDetector(this);
    connect(detector, &ClickDetector::clicked, this, &Label::clicked);
    connect(detector, &ClickDetector::doubleClicked, this, &Label::doubleClicked);
    // A label made without a text is sized when it gets its font or its text: sized now, it
    // would load the font engine of a font family it never shows.
    if (text.isEmpty())
        QLabel::setText(text);
    else
        setText(text);
}

void Label::setText(const QString& text) {
    QLabel::setText(text);
    if (m_autoSize)
        adjustSize();
}

void Label::setPixelFont(const QString& family, int pixelHeight, QFont::Weight weight) {
    setFont(pixelFont(family, pixelHeight, weight));
    if (m_autoSize)
        adjustSize();
}

void Label::setTextColor(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

QColor Label::textColor() const {
    return palette().color(QPalette::WindowText);
}

void Label::setBackgroundColor(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
}

QColor Label::backgroundColor() const {
    return palette().color(QPalette::Window);
}

void Label::setAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    if (m_autoSize)
        adjustSize();
}

bool Label::clickTaken() const {
    return isSignalConnected(QMetaMethod::fromSignal(&Label::clicked));
}

bool Label::doubleClickTaken() const {
    return isSignalConnected(QMetaMethod::fromSignal(&Label::doubleClicked));
}

} // namespace zw
