#include "widgets/edit_box.h"

#include <QHideEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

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
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                if (m_relaying)
                    return;
                m_takenIn += added;
                emit edited(position, removed, added);
            });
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
    const qint64 length = text->characterCount();
    if (!isVisible() && m_takenIn - length > std::max<qint64>(KeptSlack, length))
        layTextDownAgain();
}

void TextBox::layTextDownAgain() {
    QTextDocument* text = document();
    // The raw text keeps no-break spaces and line separators as they are, and gives each
    // paragraph break as the separator that setting the text turns back into one.
    const QString raw = text->toRawText();
    const QTextCursor before = textCursor();
    const int anchor = before.anchor();
    const int position = before.position();
    const int top = verticalScrollBar()->value();
    const bool modified = text->isModified();
    m_relaying = true;
    text->setPlainText(raw);
    m_relaying = false;
    QTextCursor after(text);
    after.setPosition(anchor);
    after.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(after);
    verticalScrollBar()->setValue(top);
    text->setModified(modified);
    m_takenIn = text->characterCount();
}

void TextBox::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        forgetHistory();
    QPlainTextEdit::hideEvent(event);
}
