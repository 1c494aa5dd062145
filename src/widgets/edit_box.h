#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

namespace zw {

// A single-line edit box. The host's typing can be undone while the box is on show; once the
// box is hidden (its page left) or its value has been used, that history is dropped, so that a
// long show keeps no record of every key.
//
// A QLineEdit keeps the room its longest history took (a record for each character typed, pasted
// or typed over) until it is deleted. So a box hidden after a long run of typing is recreated:
// a copy made as it was takes its place, and the box goes.
class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    // Records of typing a hidden box may keep room for before it is recreated.
    static constexpr int KeptRecords = 1024;

    LineEdit(QWidget* parent, const QString& name, const QString& text = {});

    // The pointer its owner (a page, a dialog) keeps to this box; the copy that replaces the
    // box points it at itself.
    void setOwnerPointer(LineEdit** pointer);

    // Drops the undo history; the text, the cursor and the selection stay as they are.
    void forgetHistory();

signals:
    // The box is being recreated: `copy` takes its place, and whoever listens to this box's
    // signals connects to the copy's from now on.
    void replaced(zw::LineEdit* copy);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void countEdit(const QString& text);
    void recreate();

    LineEdit** m_ownerPointer = nullptr;
    // The text as last seen, to tell how much an edit typed and took away.
    QString m_seen;
    // Records of typing since the history was last dropped, and the most there have been.
    qint64 m_records = 0;
    qint64 m_room = 0;
};

// A multi-line text box whose lines are its paragraphs, however wide it wraps them. Its undo
// history, like an edit box's, lasts while it is on show.
class PlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    // Characters typed and taken away again that a hidden box may keep beyond the length of its
    // text before it lays its text down again.
    static constexpr int KeptSlack = 16384;

    PlainTextEdit(QWidget* parent, const QString& name);

    // Line k (block k), or the empty string when the box has no such line.
    QString line(int k) const;

    // Drops the undo history. A hidden box whose store of characters has outgrown its text
    // also lays its text down again, so that it stops keeping every character ever typed.
    void forgetHistory();

signals:
    // The text changed (typed, pasted, undone or set by the program), as the document's
    // contentsChange says it; not when the box only lays the same text down again.
    void edited(int position, int removed, int added);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void layTextDownAgain();

    // Characters the document has taken in since its text was last laid down: it keeps each,
    // for undo, also once it is deleted and once the history is gone.
    qint64 m_takenIn = 0;
    bool m_relaying = false;
};

} // namespace zw
