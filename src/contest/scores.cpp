/*
 * Keeps each team's score as text and turns it into a number only to add points or find the
 * leader. Changes to a score go through setText or restore, which store first and then emit, so a
 * receiver that reads the state back sees the new value. Slots count from 1 while the array counts
 * from 0, hence the "slot - 1" throughout.
 */
#include "contest/scores.h"

#include "banks/contest_setup.h"
#include "base/failure.h"
#include "base/integer_text.h"

#include <QDataStream>

#include <limits>
#include <utility>

QString Scores::teamName(int slot) {
    return ContestSetup::current().name(slot);
}

Scores::Scores() {
    m_state.texts.fill(QStringLiteral("0"));
}

void Scores::setText(int slot, const QString& text) {
    m_state.texts.at(slot - 1) = text;
    emit scoreChanged(slot);
}

void Scores::add(int slot, qint64 amount) {
    if (slot < 1 || slot > Teams)
        return;
    const QString text = m_state.texts[slot - 1];
    // Summed in 64 bits so the range check sees the true total: "2147483647" plus 1 throws here,
    // before setText, and the old score stays.
    const qint64 sum = qint64(integerValue(text)) + amount;
    // A score that would leave the 32-bit range would wrap round to a wrong score.
    if (sum < std::numeric_limits<qint32>::min() || sum > std::numeric_limits<qint32>::max())
        throw Failure(QStringLiteral("Score %1 plus %2 is out of range").arg(text).arg(amount));
    setText(slot, QString::number(sum));
}

void Scores::select(int slot) {
    m_state.selected = slot;
    m_state.marked = slot;
    emit markChanged();
}

void Scores::clearMark() {
    m_state.marked = 0;
    emit markChanged();
}

int Scores::winner() const {
    std::array<qint32, Teams> values{};
    for (int slot = 1; slot <= Teams; ++slot)
        values[slot - 1] = integerValue(m_state.texts[slot - 1]);
    int winner = 0;
    for (int slot = 1; slot <= Teams; ++slot) {
        bool ahead = true;
        // A tie counts as not ahead, so at most one slot passes: 10, 7, 10, 3 gives 0, and 10, 7,
        // 9, 3 gives 1.
        for (int other = 1; other <= Teams; ++other)
            if (other != slot && values[slot - 1] <= values[other - 1])
                ahead = false;
        if (ahead)
            winner = slot;
    }
    return winner;
}

void Scores::restore(const State& state) {
    // The whole state is swapped in before the first signal, so no receiver sees a mix of old and
    // new scores. A changed selection alone emits nothing.
    const State before = std::exchange(m_state, state);
    for (int slot = 1; slot <= Teams; ++slot)
        if (before.texts[slot - 1] != state.texts[slot - 1])
            emit scoreChanged(slot);
    if (before.marked != state.marked)
        emit markChanged();
}

QDataStream& operator<<(QDataStream& out, const Scores::State& state) {
    for (const QString& text : state.texts)
        out << text;
    return out << qint32(state.selected) << qint32(state.marked);
}

QDataStream& operator>>(QDataStream& in, Scores::State& state) {
    for (QString& text : state.texts)
        in >> text;
    // Read in the order and the fixed 32-bit width that operator<< writes.
    qint32 selected = 0;
    qint32 marked = 0;
    in >> selected >> marked;
    state.selected = selected;
    state.marked = marked;
    const auto isSlot = [](qint32 slot) { return slot >= 0 && slot <= Scores::Teams; };
    // The values are already in `state` by now, so a caller must check the stream's status before
    // using it.
    if (!isSlot(selected) || !isSlot(marked))
        in.setStatus(QDataStream::ReadCorruptData);
    return in;
}
