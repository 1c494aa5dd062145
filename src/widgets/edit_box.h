#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

// A single-line edit box. The host's typing can be undone while the box is on show; once the
// box is hidden (its page left) or its value has been used, that history is dropped, so that a
// long show keeps no record of every key.
class EditBox : public QLineEdit {
    Q_OBJECT
public:
    EditBox(QWidget* parent, const QString& name, const QString& text = {});

    // Drops the undo history; the text, the cursor and the selection stay as they are.
    void forgetHistory();

protected:
    void hideEvent(QHideEvent* event) override;
};

// A multi-line text box whose lines are its paragraphs, however wide it wraps them. Its undo
// history, like an edit box's, lasts while it is on show.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    TextBox(QWidget* parent, const QString& name);

    int lineCount() const;
    // Line k, or the empty string when the box has no such line.
    QString line(int k) const;

    void forgetHistory();

protected:
    void hideEvent(QHideEvent* event) override;
};
