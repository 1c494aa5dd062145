#include "widgets/picture.h"

#include "widgets/click_detector.h"
#include "widgets/failure_report.h"
#include "widgets/jpeg.h"

#include <QMetaMethod>
#include <QPainter>
#include <QTimer>

Picture::Picture(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    auto* detector = new ClickDetector(this);
    connect(detector, &ClickDetector::clicked, this, &Picture::clicked);
    connect(detector, &ClickDetector::doubleClicked, this, &Picture::doubleClicked);
}

void Picture::loadEmbedded(const QString& resourcePath) {
    const QSize size = embeddedPictureSize(resourcePath);
    m_picture = QImage();
    m_source = resourcePath;
    resize(size);
    update();
}

void Picture::showEmbedded(const QString& resourcePath) {
    if (m_source == resourcePath)
        return;
    m_picture = QImage();
    m_source = resourcePath;
    update();
}

void Picture::setPicture(const QImage& picture) {
    m_picture = picture;
    m_source.clear();
    update();
}

bool Picture::takesClicks() const {
    return isSignalConnected(QMetaMethod::fromSignal(&Picture::clicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&Picture::doubleClicked));
}

const QImage& Picture::picture() const {
    if (!m_source.isEmpty()) {
        const QString source = m_source;
        m_source.clear();
        m_picture = embeddedPicture(source);
    }
    return m_picture;
}

void Picture::paintEvent(QPaintEvent*) {
    const QImage* shown = nullptr;
    try {
        shown = &picture();
    } catch (const Failure& failure) {
        // Not from inside a paint: the message box would paint while this paint is running.
        QTimer::singleShot(0, this, [message = failure.message()] { reportFailure(message); });
        return;
    }
    if (shown->isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, *shown);
}
