#pragma once

#include <QImage>
#include <QWidget>

// Shows one picture. Without a picture it is an invisible hot spot that still takes clicks.
class Picture : public QWidget {
    Q_OBJECT
public:
    Picture(QWidget* parent, const QString& name);

    // An embedded JPEG (":/assets/name.jpg"); the widget takes the picture's size.
    void loadEmbedded(const QString& resourcePath);
    void setPicture(const QImage& picture);
    // Copies the other widget's picture by value.
    void copyPicture(const Picture& other);
    const QImage& picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
