#pragma once

#include "banks/contest_document.h"

#include <QString>
#include <QUndoCommand>
#include <functional>

// Where an edit lands: the editor shows the record that holds the line (after a quote came or
// went, the whole list again).
using ShowEdit = std::function<void(int bank, int line, bool listChanged)>;

// One line of a bank changed; typing on in the same line makes the same edit longer, so that
// an undo takes back what was typed there since the last other edit.
class LineEditCommand : public QUndoCommand {
public:
    LineEditCommand(ContestDocument& contest, ShowEdit show, int bank, int line, QString text);

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(const QString& text);

    ContestDocument& m_contest;
    ShowEdit m_show;
    int m_bank;
    int m_line;
    QString m_before;
    QString m_after;
};

// A quote added at the end of bank 3, or quote n taken out; undone, its lines come back as
// they were.
class QuoteListCommand : public QUndoCommand {
public:
    // n = 0: a new quote at the end.
    QuoteListCommand(ContestDocument& contest, ShowEdit show, int n);

    void redo() override;
    void undo() override;

private:
    ContestDocument& m_contest;
    ShowEdit m_show;
    int m_n;
    bool m_adding;
    int m_at = 0;
    BankDocument::Lines m_lines;
};
