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
    // Characters typed and taken away again that a hidden box may keep beyond the length of its
    // text before it lays its text down afresh.
    static constexpr int KeptSlack = 16384;

    TextBox(QWidget* parent, const QString& name);

    int lineCount() const;
    // Line k, or the empty string when the box has no such line.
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
