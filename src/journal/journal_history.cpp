#include "journal/journal_history.h"

#include <algorithm>

JournalHistory::JournalHistory(int keptSteps) : m_kept(std::max(keptSteps, 0)) {
}

QByteArray JournalHistory::currentState() const {
    return m_current < 0 ? QByteArray() : m_states[std::size_t(m_current)];
}

void JournalHistory::apply(JournalKind kind, const QByteArray& state) {
    switch (kind) {
    case JournalKind::Step:
        // A new step drops the steps undone, and the oldest beyond what is kept.
        m_states.erase(m_states.begin() + (m_current + 1), m_states.end());
        m_states.push_back(state);
        while (int(m_states.size()) > m_kept + 1)
            m_states.pop_front();
        m_current = int(m_states.size()) - 1;
        return;
    case JournalKind::Undo:
        if (m_current > 0)
            --m_current;
        break;
    case JournalKind::Redo:
        if (m_current + 1 < int(m_states.size()))
            ++m_current;
        break;
    case JournalKind::Page:
        break;
    case JournalKind::NormalEnd:
        return;
    }
    // The state the record gives is the one on show now, even where the kept history had
    // nothing left to undo or redo.
    if (state.isEmpty())
        return;
    if (m_current < 0) {
        m_states.push_back(state);
        m_current = 0;
    } else {
        m_states[std::size_t(m_current)] = state;
    }
}
