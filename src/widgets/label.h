#pragma once

#include <QColor>
#include <QLabel>

namespace zw {

// A label that shows plain text only: contest text is never read as markup.
class Label : public QLabel {
    Q_OBJECT
public:
    Label(QWidget* parent, const QString& name, const QString& text = {});

    // Hides QLabel::setText so that an auto-sized label follows its text.
    void setText(const QString& text);

    void setPixelFont(const QString& family, int pixelHeight, QFont::Weight weight = QFont::Normal);
    void setTextColor(const QColor& colour);
    QColor textColor() const;
    // Transparent by default; a filled label paints its background in this colour.
    void setBackgroundColor(const QColor& colour);
    QColor backgroundColor() const;
    // An auto-sized label takes the size of its text (the default); a fixed one keeps its size.
    void setAutoSize(bool autoSize);

    // Whether something takes its click, or its double click.
    bool clickTaken() const;
    bool doubleClickTaken() const;

signals:
    void clicked();
    void doubleClicked();

private:
    bool m_autoSize = true;
};

} // namespace zw
