#pragma once

#include <QObject>
#include <QString>
#include <array>

class QDataStream;

// The four teams' scores, each kept as the text it was last given: an edited "abc" stays "abc"
// until the next change fails on it. Also which team is selected and which frame is marked.
class Scores : public QObject {
    Q_OBJECT
public:
    static constexpr int Teams = 4;
    // Slots 1 to 4: the contest's own names (ContestSetup::current()), or "Tarvo", "Quenda",
    // "Melko", "Oxbrin".
    static QString teamName(int slot);

    // What the scores hold: put back whole by undo.
    struct State {
        std::array<QString, Teams> texts;
        int selected = 0;
        int marked = 0;
        bool operator==(const State&) const = default;
    };

    Scores();

    const State& state() const { return m_state; }
    // Says what differs from the state before: each score changed, and the mark.
    void restore(const State& state);

    QString text(int slot) const { return m_state.texts.at(slot - 1); }
    // The score editor's write-back: the text exactly as typed.
    void setText(int slot, const QString& text);
    // The one way scores change in play: the slot's text read as an integer, plus the amount.
    // Slot 0 (no team selected) changes nothing.
    void add(int slot, qint64 amount);

    // The team the points go to (1 to 4), 0 for none.
    int selected() const { return m_state.selected; }
    // Selects the team and marks its frame.
    void select(int slot);
    void deselect() { m_state.selected = 0; }
    // The team whose frame is marked, 0 for none; clearing the mark keeps the team selected.
    int marked() const { return m_state.marked; }
    void clearMark();

    // The team ahead of each of the other three, 0 for a tie at the top; fails on a score that
    // is not an integer.
    int winner() const;

signals:
    void scoreChanged(int slot);
    void markChanged();

private:
    State m_state;
};

// The scores as the contest's journal keeps them; reading marks the stream corrupt on a team
// that is neither 0 nor 1 to 4.
QDataStream& operator<<(QDataStream& out, const Scores::State& state);
QDataStream& operator>>(QDataStream& in, Scores::State& state);
