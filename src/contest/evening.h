#pragma once

#include "contest/scores.h"

#include <QMetaType>
#include <QString>
#include <array>
#include <vector>

class QDataStream;
enum class Phase : qint8;

// How a team came to be chosen: the host's click on its picture, or its buzzer.
enum class BuzzSource : quint8 { Click, Key, Controller, Phone };
// "clique", "tecla", "controle", "celular".
QString buzzSourceName(BuzzSource source);

// One entry of the evening's record: what happened, when, and the scores after it. The record
// keeps every entry of the evening, for the host to read afterwards (the report); the journal
// keeps the states to take up.
struct EveningEntry {
    enum class Kind : quint8 {
        Started = 1, // a contest begun afresh
        Resumed,     // a contest taken up again after a crash or a close
        Phase,       // a phase entered from the menu
        Step,        // a host's step (`step` says which)
        Undo,        // the step named in `what` taken back
        Redo,        // the step named in `what` done again
        Race,        // a buzzer race: `presses`
        Closed,      // the window closed before the contest's end
        Ended,       // the window closed at the contest's end
    };
    // What a step was.
    enum class Step : quint8 {
        None,
        Question,        // a board's tile chosen
        TeamChosen,      // `team` chosen, `how`
        Steal,           // phase II's points taken by `team`
        Judged,          // answer `detail` ("A" to "D") judged for `team`: `points`
        AnswerShown,     // the right answer shown
        NextQuote,       // the next quote
        AuthorShown,     // the quote's author shown: `detail`
        QuoteAwarded,    // 30 points to `team`
        PuzzleChosen,    // puzzle `detail`
        Letter,          // letter `detail` called for `team`: `hits` cells, `points`
        Solved,          // the puzzle solved by `team`: `points`
        FinalShown,      // the final's solution shown
        BetApplied,      // bet `detail` added or taken away for `team`: `points`
        ScoresCorrected, // the score editor: `detail` says from what to what
    };
    // One press of a race, on the steady clock.
    struct Press {
        int team = 0;
        qint64 pressedAtNs = 0;
        BuzzSource source = BuzzSource::Key;
        // Whether it was the one that won the race.
        bool won = false;
        bool operator==(const Press&) const = default;
    };

    qint64 wallMs = 0; // ms since the epoch
    Kind kind = Kind::Step;
    Step step = Step::None;
    Phase phase{};
    int team = 0;
    BuzzSource how = BuzzSource::Click;
    // The step in the host's words, as undo names it ("resposta A de Tarvo").
    QString what;
    QString detail;
    qint64 points = 0;
    int hits = 0;
    std::array<QString, Scores::Teams> scores;
    std::vector<Press> presses;

    bool operator==(const EveningEntry&) const = default;
};

// The entry as the record keeps it: a version first, so that a later program reads it. Reading
// marks the stream corrupt on a value out of range.
QDataStream& operator<<(QDataStream& out, const EveningEntry& entry);
QDataStream& operator>>(QDataStream& in, EveningEntry& entry);
QByteArray eveningEntryBytes(const EveningEntry& entry);
bool eveningEntryFromBytes(const QByteArray& bytes, EveningEntry& entry);

// The entry in a line for a person: "resposta A de Tarvo (certa, +20)".
QString eveningEntryText(const EveningEntry& entry);
// Each press's margin after the winning one, in ms: "Melko 1.3 ms antes de Tarvo"...
QString raceText(const EveningEntry& entry);

Q_DECLARE_METATYPE(EveningEntry)
