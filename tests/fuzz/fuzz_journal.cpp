// Journal bytes in, the state to take up out. Any bytes: the reader never crashes, says at most
// one line, and what it rebuilt, written again, reads back the same, strictly and past damage.
// Bytes read as a script of records (the first byte odd): the journal they make is cut or has one
// byte changed, and the reader must take up exactly what a plain replay, written here, of the
// records before the damage gives.
#include "journal/journal_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Few steps kept, so that the limit is met often.
constexpr int Kept = 6;

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "MISMATCH: %s\n", what);
    std::abort();
}

// The history rules replayed the plainest way: states oldest first and the one on show.
struct Replay {
    std::vector<std::string> states;
    int current = -1;
    bool ended = false;

    void apply(int kind, const std::string& state) {
        ended = kind == 5;
        if (kind == 1) {
            states.resize(std::size_t(current + 1));
            states.push_back(state);
            if (states.size() > std::size_t(Kept + 1))
                states.erase(states.begin());
            current = int(states.size()) - 1;
            return;
        }
        if (kind == 5)
            return;
        if (kind == 2 && current > 0)
            current -= 1;
        if (kind == 3 && current + 1 < int(states.size()))
            current += 1;
        if (!state.empty()) {
            if (current < 0) {
                states.push_back(state);
                current = 0;
            } else {
                states[std::size_t(current)] = state;
            }
        }
    }
};

void same(const JournalHistory& history, const Replay& replay, const char* what) {
    if (history.current() != replay.current || history.states().size() != replay.states.size())
        mismatch(what);
    for (std::size_t k = 0; k < replay.states.size(); ++k)
        if (history.states()[k].toStdString() != replay.states[k])
            mismatch(what);
}

void checkLine(const JournalReading& reading) {
    if (reading.problem.contains(u'\n') ||
        (!reading.problem.isEmpty() && !reading.problem.startsWith(QStringLiteral("Zendrilo: "))))
        mismatch("the problem is not one line");
    if (reading.endedNormally && !reading.problem.isEmpty() && !reading.partLost)
        mismatch("ended normally, yet something was wrong");
    const auto& states = reading.history.states();
    if (states.size() > std::size_t(Kept + 1) || reading.history.current() >= int(states.size()) ||
        (states.empty() != (reading.history.current() < 0)))
        mismatch("the history is out of its bounds");
}

// What was rebuilt, written as the writer writes it when it compacts, reads back the same.
void checkWrittenAgain(const JournalReading& reading) {
    QByteArray again = journal_format::header(reading.fingerprint);
    again.append(journal_format::records(reading.history));
    if (reading.endedNormally)
        again.append(journal_format::record(JournalKind::NormalEnd, {}));
    const JournalReading back = parseJournal(again, QStringLiteral("again"), Kept);
    if (!back.problem.isEmpty() || back.fingerprint != reading.fingerprint ||
        !(back.history == reading.history) || back.endedNormally != reading.endedNormally)
        mismatch("the history written again reads back otherwise");
}

void script(const uint8_t* data, size_t size) {
    // The last two bytes say where the damage lies and what it is.
    if (size < 3)
        return;
    const unsigned where = unsigned(data[size - 2]) << 8 | data[size - 1];
    const bool cut = (data[0] & 2) != 0;
    size -= 2;

    const QByteArray fingerprint(reinterpret_cast<const char*>(data + 1),
                                 qsizetype(std::min<size_t>((data[0] >> 2) % 8, size - 1)));
    QByteArray bytes = journal_format::header(fingerprint);
    const qsizetype headerEnd = bytes.size();
    struct Written {
        int kind;
        std::string state;
        qsizetype end;
    };
    std::vector<Written> written;
    size_t at = 1 + std::size_t(fingerprint.size());
    while (at < size) {
        const int kind = 1 + data[at] % 5;
        const size_t length = std::min<size_t>((data[at] >> 3) % 24, size - at - 1);
        const std::string state(reinterpret_cast<const char*>(data + at + 1), length);
        at += 1 + length;
        bytes.append(journal_format::record(JournalKind(kind),
                                            QByteArray(state.data(), qsizetype(state.size()))));
        written.push_back({kind, state, bytes.size()});
    }

    // Cut at a byte, or one byte changed (a change anywhere in a record must be found).
    const qsizetype place = qsizetype(where % unsigned(bytes.size() + (cut ? 1 : 0)));
    if (cut)
        bytes.truncate(place);
    else
        bytes[place] = char(bytes[place] ^ (1 + data[0] % 255));

    // Whole: the records that end before the damaged byte (or at the cut).
    Replay replay;
    int whole = 0;
    if (place >= headerEnd)
        for (const Written& w : written) {
            if (w.end > place)
                break;
            replay.apply(w.kind, w.state);
            ++whole;
        }
    const JournalReading reading = parseJournal(bytes, QStringLiteral("script"), Kept);
    checkLine(reading);
    if (reading.records != whole)
        mismatch("the whole records read are not those before the damage");
    same(reading.history, replay, "the history differs from the replay");
    // Cut where a record ends: nothing to say, and an end mark there is a normal end.
    const bool atBoundary = cut && place >= headerEnd &&
                            place == (whole > 0 ? written[std::size_t(whole - 1)].end : headerEnd);
    if (reading.problem.isEmpty() != atBoundary)
        mismatch("a problem said where there was none, or none where there was one");
    if (reading.endedNormally != (atBoundary && replay.ended))
        mismatch("the normal end is read otherwise");
    if (place >= headerEnd && reading.fingerprint != fingerprint)
        mismatch("the fingerprint differs");
    checkWrittenAgain(reading);

    // Past the damage: every record before it is read as strictly, and more only where whole
    // records follow it; a journal cut where a record ends is read the same.
    const JournalReading past =
        parseJournal(bytes, QStringLiteral("script"), Kept, JournalDamage::SkippedPast);
    checkLine(past);
    if (past.records < reading.records)
        mismatch("past the damage, fewer records are read than strictly");
    if (past.partLost != (past.records > reading.records))
        mismatch("a part lost is said otherwise than records found past it");
    if (atBoundary && (past.records != reading.records || !(past.history == reading.history)))
        mismatch("a whole journal is read otherwise past damage");
    checkWrittenAgain(past);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && (data[0] & 1) != 0) {
        script(data, size);
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const JournalReading reading = parseJournal(bytes, QStringLiteral("fuzzed"), Kept);
    checkLine(reading);
    if (!reading.found)
        mismatch("bytes given, yet no journal found");
    if (reading.endedNormally && reading.records == 0)
        mismatch("an end without a record");
    checkWrittenAgain(reading);
    const JournalReading past =
        parseJournal(bytes, QStringLiteral("fuzzed"), Kept, JournalDamage::SkippedPast);
    checkLine(past);
    if (past.records < reading.records)
        mismatch("past the damage, fewer records are read than strictly");
    checkWrittenAgain(past);
    return 0;
}
