/*
 * Shows an image at its own size from the top left corner and passes on the clicks and double
 * clicks its ClickDetector reports.
 */
#include "toolkit/picture.h"

#include "toolkit/click_detector.h"
#include "toolkit/jpeg.h"

#include <QPainter>

Picture::Picture(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    auto* detector = new ClickDetector(this);
    connect(detector, &ClickDetector::clicked, this, &Picture::clicked);
    connect(detector, &ClickDetector::doubleClicked, this, &Picture::doubleClicked);
}

void Picture::loadEmbedded(const QString& resourcePath) {
    setPicture(embeddedPicture(resourcePath));
    // The widget takes the image's size, so a caller wanting another size must call setGeometry
    // afterwards, as Scoreboard does.
    resize(m_picture.size());
}

void Picture::setPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

void Picture::copyPicture(const Picture& other) {
    // Only the image is taken over; this widget keeps its own size.
    setPicture(other.m_picture);
}

void Picture::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Nothing is scaled, so whatever reaches beyond the widget is cut off.
    painter.drawImage(0, 0, m_picture);
}
