#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

// A single-line edit box.
class EditBox : public QLineEdit {
    Q_OBJECT
public:
    EditBox(QWidget* parent, const QString& name, const QString& text = {});
};

// A multi-line text box whose lines are its paragraphs, however wide it wraps them.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    TextBox(QWidget* parent, const QString& name);

    int lineCount() const;
    // Line k, or the empty string when the box has no such line.
    QString line(int k) const;
};
