#include "widgets/edit_box.h"

#include <QHideEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace zw {

namespace {

// Where the cursor stands and what is selected, to be put back after the text was set.
struct CursorPlace {
    int cursor = 0;
    int start = -1;
    int length = 0;
};

CursorPlace cursorPlace(const QLineEdit* box) {
    return {box->cursorPosition(), box->selectionStart(), int(box->selectedText().size())};
}

void putCursor(QLineEdit* box, const CursorPlace& place) {
    if (place.length > 0) {
        const bool cursorFirst = place.cursor == place.start;
        box->setSelection(cursorFirst ? place.start + place.length : place.start,
                          cursorFirst ? -place.length : place.length);
    } else {
        box->setCursorPosition(place.cursor);
    }
}

} // namespace

LineEdit::LineEdit(QWidget* parent, const QString& name, const QString& text) : QLineEdit(parent) {
    setObjectName(name);
    setText(text);
    m_seen = this->text();
    connect(this, &QLineEdit::textEdited, this, &LineEdit::countEdit);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
        // Set by the program, which also dropped the history.
        if (now != m_seen) {
            m_seen = now;
            m_records = 0;
        }
    });
}

void LineEdit::setOwnerPointer(LineEdit** pointer) {
    m_ownerPointer = pointer;
}

void LineEdit::countEdit(const QString& now) {
    // The box keeps a record for each character taken away and each character put in.
    const qsizetype shorter = std::min(m_seen.size(), now.size());
    qsizetype head = 0;
    while (head < shorter && m_seen.at(head) == now.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           m_seen.at(m_seen.size() - 1 - tail) == now.at(now.size() - 1 - tail))
        ++tail;
    m_records += (m_seen.size() - head - tail) + (now.size() - head - tail) + 1;
    m_room = std::max(m_room, m_records);
    m_seen = now;
}

void LineEdit::forgetHistory() {
    if (!isUndoAvailable() && !isRedoAvailable())
        return;
    // Setting the text is the one way a QLineEdit drops its history; it also moves the cursor
    // and clears the selection, which are put back.
    const CursorPlace place = cursorPlace(this);
    const bool modified = isModified();
    setText(text());
    putCursor(this, place);
    setModified(modified);
    m_records = 0;
}

void LineEdit::hideEvent(QHideEvent* event) {
    // Hidden by the program (its page left), not by the window being minimised.
    if (!event->spontaneous()) {
        forgetHistory();
        // Recreated once the hiding is over: the page is still going through its children.
        if (m_room > KeptRecords)
            QMetaObject::invokeMethod(
                this, [this] { recreate(); }, Qt::QueuedConnection);
    }
    QLineEdit::hideEvent(event);
}

void LineEdit::recreate() {
    // Shown again before this step came, or already recreated by an earlier one.
    QWidget* parent = parentWidget();
    if (!parent || isVisible() || m_room <= KeptRecords)
        return;
    // The text comes after the font, so that it is laid out once, in the box's own font.
    auto* copy = new LineEdit(parent, objectName());
    if (testAttribute(Qt::WA_SetFont))
        copy->setFont(font());
    if (testAttribute(Qt::WA_SetPalette))
        copy->setPalette(palette());
    copy->setFrame(hasFrame());
    copy->setMaxLength(maxLength());
    copy->setAlignment(alignment());
    copy->setEchoMode(echoMode());
    copy->setReadOnly(isReadOnly());
    copy->setPlaceholderText(placeholderText());
    copy->setValidator(validator());
    copy->setToolTip(toolTip());
    copy->setAccessibleName(accessibleName());
    copy->setAccessibleDescription(accessibleDescription());
    copy->setFocusPolicy(focusPolicy());
    copy->setGeometry(geometry());
    copy->setEnabled(!testAttribute(Qt::WA_ForceDisabled));
    copy->setText(text());
    putCursor(copy, cursorPlace(this));
    copy->setModified(isModified());
    // In this box's place among its siblings: drawn under the same widgets, read in the same
    // order by a screen reader, reached by the same Tab.
    copy->stackUnder(this);
    QWidget::setTabOrder(this, copy);
    copy->setVisible(!isHidden());
    copy->m_ownerPointer = m_ownerPointer;
    if (m_ownerPointer)
        *m_ownerPointer = copy;
    emit replaced(copy);
    // Nameless and hidden until it goes, so that nothing finds or shows it any more. It stays
    // in its window: out of it, it would lay its text out again in the window's font.
    m_ownerPointer = nullptr;
    m_room = 0;
    setObjectName(QString());
    hide();
    deleteLater();
}

PlainTextEdit::PlainTextEdit(QWidget* parent, const QString& name) : QPlainTextEdit(parent) {
    setObjectName(name);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                if (m_relaying)
                    return;
                m_takenIn += added;
                emit edited(position, removed, added);
            });
}

QString PlainTextEdit::line(int k) const {
    if (k < 0)
        return {};
    const QTextBlock block = document()->findBlockByNumber(k);
    return block.isValid() ? block.text() : QString();
}

void PlainTextEdit::forgetHistory() {
    QTextDocument* text = document();
    if (text->isUndoAvailable() || text->isRedoAvailable())
        text->clearUndoRedoStacks();
    const qint64 length = text->characterCount();
    if (!isVisible() && m_takenIn - length > std::max<qint64>(KeptSlack, length))
        layTextDownAgain();
}

void PlainTextEdit::layTextDownAgain() {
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

void PlainTextEdit::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        forgetHistory();
    QPlainTextEdit::hideEvent(event);
}

} // namespace zw
