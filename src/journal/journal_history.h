#pragma once

#include <QByteArray>
#include <deque>

// What a journal record says happened. Every kind but the normal end carries the whole state
// after it (the contest's own bytes; the journal never looks inside).
enum class JournalKind : quint8 {
    Step = 1,      // a host action: the state after it
    Undo = 2,      // the last step taken back: the state now on show, or empty for "as kept"
    Redo = 3,      // a step done again: the state now on show, or empty for "as kept"
    Page = 4,      // a change of page, no step: the state on show now, in place of the last
    NormalEnd = 5, // the window closed as it should: nothing to take up
};

// The undo history the journal's records make: the kept steps' states, oldest first, and the
// one on show; the states after it are the steps undone (what a redo brings back). The writer
// keeps one to compact from, the reader rebuilds one to take up, by the same rules.
class JournalHistory {
public:
    static constexpr int DefaultKeptSteps = 200;

    explicit JournalHistory(int keptSteps = DefaultKeptSteps);

    void apply(JournalKind kind, const QByteArray& state);

    bool isEmpty() const { return m_states.empty(); }
    // Oldest first; at most keptSteps() + 1 of them (the steps and the state before the first).
    const std::deque<QByteArray>& states() const { return m_states; }
    // The index of the state on show, -1 when there is none.
    int current() const { return m_current; }
    QByteArray currentState() const;
    // How many steps a redo can bring again from the state on show.
    int redoSteps() const { return int(m_states.size()) - 1 - m_current; }
    int keptSteps() const { return m_kept; }

    bool operator==(const JournalHistory&) const = default;

private:
    int m_kept;
    std::deque<QByteArray> m_states;
    int m_current = -1;
};
