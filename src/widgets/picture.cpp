#include "widgets/picture.h"

#include "widgets/click_detector.h"
#include "widgets/failure_report.h"
#include "widgets/jpeg.h"

#include <QCache>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMetaMethod>
#include <QPainter>
#include <QPointer>
#include <QResource>
#include <QThreadPool>
#include <QTimer>
#include <cmath>

namespace zw {

namespace {

// Above this scale the painter enlarges the picture enough for the 2x artwork to show.
constexpr qreal largeArtworkScale = 1.2;

// ":/assets/name.jpg" -> ":/assets/name@2x.jpg"
QString largeArtworkPath(const QString& resourcePath) {
    const qsizetype dot = resourcePath.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString()
                   : resourcePath.left(dot) + QLatin1String("@2x") + resourcePath.mid(dot);
}

// The picture made at twice the size of the embedded one, or a null image when there is none
// or it cannot be read (the 1x picture is shown then). Decoded once and shared, as the 1x ones.
QImage largeArtwork(const QString& resourcePath) {
    static QHash<QString, bool> usable;
    const QString path = largeArtworkPath(resourcePath);
    auto it = usable.find(path);
    if (it == usable.end())
        it = usable.insert(path, !path.isEmpty() && QResource(path).isValid());
    if (!*it)
        return {};
    try {
        return embeddedPicture(path);
    } catch (const Failure&) {
        *it = false;
        return {};
    }
}

// How much the painter enlarges what it draws on its device. A widget drawn by
// QWidget::render() paints through the caller's painter, whose scale is in the device
// transform, not in the widget painter's own.
qreal paintScale(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    return std::hypot(t.m11(), t.m12());
}

// The 2x artwork brought to the size it is drawn at on the device, so that each repaint copies
// it instead of scaling it again. Shared by the widgets that show the same picture (the board's
// tiles); a bounded cache, since a screen of another size wants other sizes.
QImage largeArtworkAt(const QString& resourcePath, const QImage& large, const QSize& size) {
    static QCache<QString, QImage> scaled(24 * 1024); // KiB
    const QString key =
        QStringLiteral("%1 %2x%3").arg(resourcePath).arg(size.width()).arg(size.height());
    if (const QImage* found = scaled.object(key))
        return *found;
    auto* image = new QImage(large.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QImage result = *image;
    scaled.insert(key, image, qMax<qsizetype>(1, image->sizeInBytes() / 1024));
    return result;
}

} // namespace

Picture::Picture(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    auto* detector = new ClickDetector(this);
    connect(detector, &ClickDetector::clicked, this, &Picture::clicked);
    connect(detector, &ClickDetector::doubleClicked, this, &Picture::doubleClicked);
}

namespace {

struct FileDecoding {
    QImage shown;
    QImage large;
    QString failure;
};

// Decodes the picture file for a widget of the given size. The file's header is read first:
// the caps are checked before a pixel is decoded.
FileDecoding decodeFile(const QString& path, const QSize& size, qint64 maxBytes, int maxSide) {
    FileDecoding out;
    const QFileInfo info(path);
    if (!info.exists()) {
        out.failure = QStringLiteral("arquivo não encontrado");
        return out;
    }
    if (!info.isFile()) {
        out.failure = QStringLiteral("não é um arquivo");
        return out;
    }
    if (info.size() > maxBytes) {
        out.failure = QStringLiteral("arquivo de mais de %1 MiB").arg(maxBytes / (1024 * 1024));
        return out;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png") {
        out.failure = QStringLiteral("não é uma imagem JPEG nem PNG");
        return out;
    }
    const QSize full = reader.size();
    if (!full.isValid() || full.width() > maxSide || full.height() > maxSide) {
        out.failure = QStringLiteral("imagem de mais de %1 × %1 pixels").arg(maxSide);
        return out;
    }
    reader.setAllocationLimit(0);
    QImage image = reader.read();
    if (image.isNull()) {
        out.failure = QStringLiteral("não é uma imagem que se possa ler: ") + reader.errorString();
        return out;
    }
    out.shown = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Room for the audience screen's enlargement, no more.
    const QSize largest = size * 4;
    out.large = image.width() > largest.width() || image.height() > largest.height()
                    ? image.scaled(largest, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    : image;
    return out;
}

} // namespace

void Picture::showFile(const QString& path, qint64 maxBytes, int maxSide,
                       std::function<void(const QString& reason)> failed) {
    m_picture = QImage();
    m_source.clear();
    m_embedded.clear();
    m_drawing = nullptr;
    m_drawn = QImage();
    m_fileLarge = QImage();
    auto ticket = std::make_shared<int>(0);
    m_fileTicket = ticket;
    update();
    const QSize size = this->size();
    QPointer<Picture> self(this);
    QThreadPool::globalInstance()->start([=] {
        FileDecoding decoded = decodeFile(path, size, maxBytes, maxSide);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ticket, failed, decoded = std::move(decoded)] {
                if (!self || self->m_fileTicket != ticket)
                    return;
                if (!decoded.failure.isEmpty()) {
                    self->m_fileTicket.reset();
                    if (failed)
                        failed(decoded.failure);
                    return;
                }
                self->m_picture = decoded.shown;
                self->m_fileLarge = decoded.large;
                self->update();
            },
            Qt::QueuedConnection);
    });
}

void Picture::showDrawn(Drawing draw) {
    m_picture = QImage();
    m_source.clear();
    m_embedded.clear();
    m_fileTicket.reset();
    m_fileLarge = QImage();
    m_drawing = std::move(draw);
    m_drawn = QImage();
    m_drawnDevice = QImage();
    update();
}

void Picture::loadEmbedded(const QString& resourcePath) {
    const QSize size = embeddedPictureSize(resourcePath);
    m_picture = QImage();
    m_drawing = nullptr;
    m_fileTicket.reset();
    m_source = resourcePath;
    m_embedded = resourcePath;
    resize(size);
    update();
}

void Picture::showEmbedded(const QString& resourcePath) {
    if (m_embedded == resourcePath)
        return;
    m_picture = QImage();
    m_drawing = nullptr;
    m_fileTicket.reset();
    m_source = resourcePath;
    m_embedded = resourcePath;
    update();
}

bool Picture::takesClicks() const {
    return isSignalConnected(QMetaMethod::fromSignal(&Picture::clicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&Picture::doubleClicked));
}

const QImage& Picture::picture() const {
    if (m_drawing) {
        if (m_drawn.size() != size())
            m_drawn = m_drawing(size());
        return m_drawn;
    }
    if (!m_source.isEmpty()) {
        const QString source = m_source;
        m_source.clear();
        m_picture = embeddedPicture(source);
    }
    return m_picture;
}

void Picture::paintEvent(QPaintEvent*) {
    if (m_drawing || !m_fileLarge.isNull()) {
        paintSized();
        return;
    }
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
    if (!m_embedded.isEmpty() && paintScale(painter) > largeArtworkScale) {
        if (const QImage large = largeArtwork(m_embedded); !large.isNull()) {
            const QTransform toDevice = painter.deviceTransform();
            if (toDevice.type() <= QTransform::TxScale) {
                // Where it lies on the device, on whole pixels: there it is copied unscaled.
                const QRectF exact = toDevice.mapRect(QRectF(QPointF(0, 0), QSizeF(shown->size())));
                const QPoint topLeft(qRound(exact.left()), qRound(exact.top()));
                const QSize size(qRound(exact.right()) - topLeft.x(),
                                 qRound(exact.bottom()) - topLeft.y());
                if (!size.isEmpty()) {
                    painter.setWorldTransform(QTransform::fromTranslate(topLeft.x(), topLeft.y()) *
                                              toDevice.inverted());
                    painter.drawImage(0, 0, largeArtworkAt(m_embedded, large, size));
                    return;
                }
            }
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(shown->size())), large);
            return;
        }
    }
    painter.drawImage(0, 0, *shown);
}

bool Picture::clickTaken() const {
    return isSignalConnected(QMetaMethod::fromSignal(&Picture::clicked));
}

bool Picture::doubleClickTaken() const {
    return isSignalConnected(QMetaMethod::fromSignal(&Picture::doubleClicked));
}

void Picture::paintSized() {
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    const QRectF exact = toDevice.mapRect(QRectF(QPointF(0, 0), QSizeF(size())));
    const QPoint topLeft(qRound(exact.left()), qRound(exact.top()));
    const QSize deviceSize(qRound(exact.right()) - topLeft.x(),
                           qRound(exact.bottom()) - topLeft.y());
    // Drawn unscaled: at its own size in the window, made at the device's size enlarged.
    if (deviceSize == size() || toDevice.type() > QTransform::TxScale || deviceSize.isEmpty()) {
        const QImage& shown = picture();
        if (!shown.isNull())
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), shown);
        return;
    }
    QImage image;
    if (m_drawing) {
        if (m_drawnDevice.size() != deviceSize)
            m_drawnDevice = m_drawing(deviceSize);
        image = m_drawnDevice;
    } else {
        if (m_fileScaled.size() != deviceSize)
            m_fileScaled =
                m_fileLarge.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image = m_fileScaled;
    }
    painter.setWorldTransform(QTransform::fromTranslate(topLeft.x(), topLeft.y()) *
                              toDevice.inverted());
    painter.drawImage(0, 0, image);
}

} // namespace zw
