#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace zw {

// Shows one picture. Without a picture it is an invisible hot spot that still takes clicks.
class Picture : public QWidget {
    Q_OBJECT
public:
    Picture(QWidget* parent, const QString& name);

    // An embedded JPEG (":/assets/name.jpg"); the widget takes the picture's size at once. The
    // picture is decoded when it is first painted or read, so that pictures on pages not yet
    // shown cost nothing at start-up. Painted enlarged (the audience screen draws the window
    // through a scaled painter), it draws the same picture made at twice the size
    // (":/assets/name@2x.jpg") where there is one, decoded the first time it is drawn so.
    void loadEmbedded(const QString& resourcePath);
    // The same, keeping the widget's size.
    void showEmbedded(const QString& resourcePath);
    // A JPEG or PNG file, drawn at the widget's size (the widget keeps its size). It is decoded
    // on a thread of the pool, never the window's; until then nothing is drawn. A file that is
    // not a picture, or is beyond maxBytes or maxSide pixels a side, is never decoded whole:
    // failed gets the reason, on the window's thread.
    void showFile(const QString& path, qint64 maxBytes, int maxSide,
                  std::function<void(const QString& reason)> failed);
    // A picture drawn by the program: draw makes it at the size it takes on the device, so that
    // it is as sharp enlarged on the audience screen as in the window.
    using Drawing = std::function<QImage(const QSize& devicePixels)>;
    void showDrawn(Drawing draw);
    const QImage& picture() const;
    bool hasPicture() const { return !m_source.isEmpty() || !m_picture.isNull(); }
    // Whether the picture has been decoded.
    bool isDecoded() const { return m_source.isEmpty(); }
    // Whether a click or double click on it does something.
    bool takesClicks() const;

    // Whether something takes its click, or its double click.
    bool clickTaken() const;
    bool doubleClickTaken() const;

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A drawn picture or a file's, at the size it takes on the device.
    void paintSized();

    mutable QImage m_picture;
    // The embedded picture still to be decoded.
    mutable QString m_source;
    // The embedded picture on show.
    QString m_embedded;
    // A file's picture, decoded: the largest kept (for the enlarged screen), scaled as drawn.
    QImage m_fileLarge;
    // Which showFile() call is the one on show, so that an older decoding arriving late is
    // dropped.
    std::shared_ptr<int> m_fileTicket;
    QImage m_fileScaled;
    Drawing m_drawing;
    mutable QImage m_drawn;
    // The drawing made at the size it takes on an enlarging device.
    QImage m_drawnDevice;
};

} // namespace zw
