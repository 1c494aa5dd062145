#include "journal/contest_journal.h"

#include "journal/journal_format.h"
#include "journal/journal_location.h"
#include "journal/journal_log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QFileInfo>
#include <optional>

namespace {

// The states of the journal's history; nothing when one of them cannot be read.
std::optional<std::vector<Contest::State>> historyStates(const JournalHistory& history) {
    std::vector<Contest::State> states;
    for (const QByteArray& bytes : history.states()) {
        std::optional<Contest::State> state = Contest::stateFromBytes(bytes);
        if (!state)
            return std::nullopt;
        states.push_back(std::move(*state));
    }
    return states;
}

} // namespace

QByteArray banksFingerprint(const Banks& banks) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int bank = 1; bank <= Banks::Count; ++bank) {
        const QByteArray text = banks.joined(bank, 0, banks.lineCount(bank)).toUtf8();
        const qint64 size = text.size();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        hash.addData(text);
    }
    return hash.result();
}

ContestJournal::ContestJournal(Contest& contest, const QString& folder, AskToResume ask,
                               const QString& path)
    : m_contest(contest), m_ask(std::move(ask)),
      m_path(path.isEmpty() ? journalPath(folder) : path) {
}

ContestJournal::~ContestJournal() = default;

void ContestJournal::start() {
    Contest& contest = m_contest;
    const QByteArray fingerprint = banksFingerprint(contest.banks());
    const JournalReading reading = readJournal(m_path);
    // A state folder that is not there or no folder is told by the journal's writer, once.
    if (!reading.problem.isEmpty() && QFileInfo(QFileInfo(m_path).path()).isDir())
        qCWarning(journalLog, "%s", qPrintable(reading.problem));

    JournalHistory history;
    bool keepOld = false;
    std::optional<Contest::State> last;
    if (reading.found && !reading.endedNormally)
        last = Contest::stateFromBytes(reading.history.currentState());
    // A contest that never left the state it starts in has nothing to take up.
    if (last && *last != contest.state()) {
        const bool banksChanged = reading.fingerprint != fingerprint;
        if (!m_ask(*last, banksChanged)) {
            keepOld = true;
        } else if (banksChanged) {
            // Other banks: their questions and puzzles are not the ones played.
            Contest::State fresh = contest.state();
            fresh.scores = last->scores;
            fresh.questions.played = last->questions.played;
            contest.resume({fresh}, 0, QStringLiteral("Concurso retomado"));
        } else if (const auto states = historyStates(reading.history)) {
            history = reading.history;
            contest.resume(*states, reading.history.current(), QStringLiteral("Concurso retomado"));
        } else {
            contest.resume({*last}, 0, QStringLiteral("Concurso retomado"));
        }
    }

    m_journal =
        std::make_unique<Journal>(m_path, fingerprint, history, keepOld, Journal::Options{});
    connect(m_journal.get(), &Journal::cannotKeepCopy, this, [this](const QString& line) {
        qCWarning(journalLog, "%s", qPrintable(line));
        emit cannotKeepCopy(line);
    });
    m_writtenPage = contest.page();
    if (history.isEmpty())
        append(JournalKind::Step);
    connect(&contest, &Contest::historyChanged, this, [this](Contest::HistoryChange change) {
        static constexpr JournalKind kinds[] = {JournalKind::Step, JournalKind::Undo,
                                                JournalKind::Redo};
        append(kinds[int(change)]);
    });
    connect(&contest, &Contest::pageChanged, this, [this] { append(JournalKind::Page); });
    // The desktop logging out may end the program without closing the window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ContestJournal::endNormally);
}

void ContestJournal::append(JournalKind kind) {
    if (!m_journal || m_ended)
        return;
    const Contest& contest = m_contest;
    // A step that shows its own page (a tile opening its question, an undo) has written it.
    if (kind == JournalKind::Page && contest.page() == m_writtenPage)
        return;
    // The state is a value whose texts are shared, so a copy costs little; its bytes are made on
    // the journal's thread.
    m_journal->append(kind, [state = contest.state()] { return Contest::stateBytes(state); });
    m_writtenPage = contest.page();
}

void ContestJournal::endNormally() {
    if (!m_journal || m_ended)
        return;
    m_journal->endNormally();
    m_ended = true;
}

void ContestJournal::endWhenClosed(QObject* window) {
    window->installEventFilter(this);
}

bool ContestJournal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close)
        endNormally();
    return QObject::eventFilter(watched, event);
}
