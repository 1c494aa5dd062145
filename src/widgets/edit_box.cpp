#include "widgets/edit_box.h"

#include <QHideEvent>
#include <QTextBlock>

EditBox::EditBox(QWidget* parent, const QString& name, const QString& text) : QLineEdit(parent) {
    setObjectName(name);
    setText(text);
}

void EditBox::forgetHistory() {
    if (!isUndoAvailable() && !isRedoAvailable())
        return;
    // Setting the text is the one way a QLineEdit drops its history; it also moves the cursor
    // and clears the selection, which are put back.
    const int cursor = cursorPosition();
    const int start = selectionStart();
    const int length = int(selectedText().size());
    const bool modified = isModified();
    setText(text());
    if (length > 0)
        setSelection(cursor == start ? start + length : start, cursor == start ? -length : length);
    else
        setCursorPosition(cursor);
    setModified(modified);
}

void EditBox::hideEvent(QHideEvent* event) {
    // Hidden by the program (its page left), not by the window being minimised.
    if (!event->spontaneous())
        forgetHistory();
    QLineEdit::hideEvent(event);
}

TextBox::TextBox(QWidget* parent, const QString& name) : QPlainTextEdit(parent) {
    setObjectName(name);
}

int TextBox::lineCount() const {
    return document()->blockCount();
}

QString TextBox::line(int k) const {
    if (k < 0)
        return {};
    const QTextBlock block = document()->findBlockByNumber(k);
    return block.isValid() ? block.text() : QString();
}

void TextBox::forgetHistory() {
    QTextDocument* text = document();
    if (text->isUndoAvailable() || text->isRedoAvailable())
        text->clearUndoRedoStacks();
}

void TextBox::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        forgetHistory();
    QPlainTextEdit::hideEvent(event);
}
