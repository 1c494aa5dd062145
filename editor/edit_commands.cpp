/*
 * Undoable changes to the banks. Each command changes the document and then calls ShowEdit, so the
 * window follows the first run, undo and redo alike. QUndoStack::push calls redo() itself, so
 * creating a command changes nothing yet; the constructors read the old text or the quote count
 * while it still holds.
 */
#include "editor/edit_commands.h"

#include "banks/bank_layout.h"
#include "base/failure.h"
#include "editor/quote_list_model.h"

using namespace BankLayout;

namespace {

QString describe(int bank, int line) {
    switch (bank) {
    case PhaseOneBank:
    case PhaseTwoBank:
        return QStringLiteral("pergunta %1 da Fase %2")
            .arg((line - 1) / QuestionLines + 1)
            .arg(bank == PhaseOneBank ? QStringLiteral("I") : QStringLiteral("II"));
    case QuoteBank:
        return QStringLiteral("citação %1").arg((line + 1) / QuoteLines);
    default:
        return QStringLiteral("enigma %1").arg((line - 1) / PuzzleLines + 1);
    }
}

} // namespace

LineEditCommand::LineEditCommand(ContestDocument& contest, ShowEdit show, int bank, int line,
                                 QString text)
    : m_contest(contest), m_show(std::move(show)), m_bank(bank), m_line(line),
      m_before(contest.bank(bank).line(line)), m_after(std::move(text)) {
    setText(QStringLiteral("edição da ") + describe(bank, line));
}

// The stack offers only commands with the same id(), so the cast holds; QuoteListCommand keeps the
// default -1, which is never merged. m_before stays as it was: after typing "a", "ab", "abc", one
// undo restores the text from before "a".
bool LineEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const LineEditCommand*>(other);
    if (next->m_bank != m_bank || next->m_line != m_line)
        return false;
    m_after = next->m_after;
    return true;
}

void LineEditCommand::apply(const QString& text) {
    // The field refused what the line cannot hold; nothing else reaches here.
    m_contest.bank(m_bank).setLine(m_line, text);
    m_show(m_bank, m_line, false);
}

QuoteListCommand::QuoteListCommand(ContestDocument& contest, ShowEdit show, int n)
    : m_contest(contest), m_show(std::move(show)), m_n(n), m_adding(n == 0) {
    const int count = QuoteListModel::quoteCount(contest.bank(QuoteBank));
    if (m_adding)
        m_n = count + 1;
    setText(m_adding ? QStringLiteral("nova citação %1").arg(m_n)
                     : QStringLiteral("remoção da citação %1").arg(m_n));
}

void QuoteListCommand::redo() {
    BankDocument& bank = m_contest.bank(QuoteBank);
    if (m_adding) {
        // The new quote's lines, and the author line of a last quote that had none.
        m_at = bank.lineCount();
        // If lineCount() is 5 and authorLine(m_n) is 6, two lines are added; if it is 4, a third
        // one fills the gap.
        QStringList empty;
        for (int k = m_at; k <= authorLine(m_n); ++k)
            empty << QString();
        bank.insertLines(m_at, bank.newLines(empty));
    } else {
        m_lines = bank.takeLines(quoteLine(m_n), QuoteLines);
    }
    m_show(QuoteBank, quoteLine(m_n), true);
}

void QuoteListCommand::undo() {
    BankDocument& bank = m_contest.bank(QuoteBank);
    // Edits made later are undone first, so everything from m_at on is what redo() inserted.
    if (m_adding)
        bank.takeLines(m_at, bank.lineCount() - m_at);
    else
        bank.insertLines(quoteLine(m_n), m_lines);
    // The added quote is gone, so the one before it is shown, but never a number below 1.
    m_show(QuoteBank, quoteLine(std::max(m_adding ? m_n - 1 : m_n, 1)), true);
}
