#pragma once

#include <QImage>
#include <QWidget>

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
    mutable QImage m_picture;
    // The embedded picture still to be decoded.
    mutable QString m_source;
    // The embedded picture on show.
    QString m_embedded;
};

} // namespace zw
