#include "journal/contest_journal.h"

#include "banks/contest_setup.h"

#include "journal/evening_record.h"
#include "journal/journal_format.h"
#include "journal/journal_location.h"
#include "journal/journal_log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <cstdio>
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

namespace {

// The banks' lines from `first` on, each bank's text preceded by its size.
QByteArray fingerprintFrom(const Banks& banks, int first) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int bank = 1; bank <= Banks::Count; ++bank) {
        const int lines = banks.lineCount(bank);
        const QByteArray text = banks.joined(bank, std::min(first, lines), lines).toUtf8();
        const qint64 size = text.size();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        hash.addData(text);
    }
    // The contest's own file counts as a bank where it changes the contest; without it (or with
    // one that changes nothing) the banks alone are the fingerprint, as they always were.
    if (const QByteArray setup = ContestSetup::current().fingerprint(); !setup.isEmpty()) {
        hash.addData(QByteArrayView("concurso.ini"));
        hash.addData(setup);
    }
    return hash.result();
}

// The lock of a journal whose disk did not answer at the end: kept to the end of the process,
// never unlocked (held here, it is no leak).
QLockFile* stayingLock = nullptr;

// Where the lock of a journal lies.
QString lockPath(const QString& journal) {
    return journal + QStringLiteral(".lock");
}

} // namespace

QByteArray banksFingerprint(const Banks& banks) {
    return fingerprintFrom(banks, 1);
}

bool sameBanks(const QByteArray& fingerprint, const Banks& banks) {
    return fingerprint == banksFingerprint(banks) || fingerprint == fingerprintFrom(banks, 0);
}

QString keepJournalAside(const QString& path) {
    const QString base = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    // A rename keeps the very bytes, whoever may read them.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return {};
    return aside;
}

ContestJournal::ContestJournal(Contest& contest, const QString& folder, AskToResume ask,
                               const QString& path)
    : m_contest(contest), m_ask(std::move(ask)), m_folder(folder),
      m_path(path.isEmpty() ? journalPath(folder) : path) {
}

ContestJournal::~ContestJournal() {
    // The journal's last records are written before the folder is let go. A disk that did not
    // take them is not touched again from this thread (it would hold the program's end in the
    // kernel): the lock stays, as a dead program's, for the next start to take over.
    const bool whole = !m_journal || m_journal->stop();
    m_journal.reset();
    if (!whole && m_lock)
        stayingLock = m_lock.release();
}

QString ContestJournal::journalElsewhere(const Banks& banks) const {
    const QDir folder(QFileInfo(m_path).absolutePath());
    const QDateTime since = QDateTime::currentDateTime().addSecs(-3600 * ElsewhereHours);
    QString newest;
    QDateTime newestTime;
    for (const QFileInfo& file :
         folder.entryInfoList({QStringLiteral("*.journal")}, QDir::Files, QDir::Time)) {
        if (file.absoluteFilePath() == QFileInfo(m_path).absoluteFilePath() ||
            file.lastModified() < since)
            continue;
        const JournalReading reading = readJournal(file.absoluteFilePath());
        if (reading.endedNormally || !sameBanks(reading.fingerprint, banks) ||
            reading.history.isEmpty())
            continue;
        // Not one another program is playing.
        QLockFile lock(lockPath(file.absoluteFilePath()));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        if (newest.isEmpty() || file.lastModified() > newestTime) {
            newest = file.absoluteFilePath();
            newestTime = file.lastModified();
        }
    }
    return newest;
}

bool ContestJournal::start() {
    Contest& contest = m_contest;
    // The folder's lock before anything is read: a second program on the folder leaves the
    // first's journal alone. A lock that cannot be made (no state folder) is told by the
    // journal's writer, as before.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_lock = std::make_unique<QLockFile>(lockPath(m_path));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0) && m_lock->error() == QLockFile::LockFailedError) {
        m_lock.reset();
        qCWarning(journalLog, "Zendrilo: this contest is already open in another Zendrilo (%s).",
                  qPrintable(lockPath(m_path)));
        emit alreadyOpen();
        return false;
    }

    const QByteArray fingerprint = banksFingerprint(contest.banks());
    QString readPath = m_path;
    JournalReading reading = readJournal(m_path);
    bool foundElsewhere = false;
    if (!reading.found) {
        if (const QString other = journalElsewhere(contest.banks()); !other.isEmpty()) {
            readPath = other;
            reading = readJournal(other);
            foundElsewhere = true;
        }
    }
    // A state folder that is not there or no folder is told by the journal's writer, once.
    if (!reading.problem.isEmpty() && QFileInfo(QFileInfo(m_path).path()).isDir())
        qCWarning(journalLog, "%s", qPrintable(reading.problem));

    JournalHistory history;
    bool keepOld = false;
    bool resumed = false;
    std::optional<Contest::State> last;
    if (reading.found && (!reading.endedNormally || reading.closedBeforeTheEnd))
        last = Contest::stateFromBytes(reading.history.currentState());
    // A contest that never left the state it starts in has nothing to take up.
    if (last && *last != contest.state()) {
        Offer offer;
        offer.last = *last;
        offer.closed = reading.closedBeforeTheEnd;
        offer.banksChanged = !sameBanks(reading.fingerprint, contest.banks());
        offer.partLost = reading.partLost;
        offer.behind = journalBehind(readPath);
        offer.foundElsewhere = foundElsewhere;
        offer.kept = QFileInfo(readPath).lastModified();
        const auto states = historyStates(reading.history);
        resumed = m_ask(offer);
        if (!resumed) {
            keepOld = true;
        } else if (offer.banksChanged) {
            // Other banks: their questions and puzzles are not the ones played. The history
            // stays in the old journal.
            Contest::State fresh = contest.state();
            fresh.scores = last->scores;
            fresh.questions.played = last->questions.played;
            contest.resume({fresh}, 0, QStringLiteral("Concurso retomado"));
            keepOld = true;
        } else if (states) {
            history = reading.history;
            contest.resume(*states, reading.history.current(), QStringLiteral("Concurso retomado"));
        } else {
            contest.resume({*last}, 0, QStringLiteral("Concurso retomado"));
            keepOld = true;
        }
    }
    // What could not be read whole is kept as it is before a new journal takes its place.
    if (reading.damaged && readPath == m_path) {
        const QString aside = keepJournalAside(m_path);
        if (aside.isEmpty()) {
            const QString line =
                QStringLiteral("Zendrilo: no copy of the contest can be kept (%1 cannot be kept "
                               "aside); it goes on without one.")
                    .arg(m_path);
            qCWarning(journalLog, "%s", qPrintable(line));
            emit cannotKeepCopy(line);
            return true;
        }
        qCWarning(journalLog, "Zendrilo: the journal that could not be read whole is kept as %s.",
                  qPrintable(aside));
        keepOld = false;
        emit keptAside(aside);
    }

    // A contest taken up goes on in the record it began; a new one begins its own, and the
    // oldest beyond the folder's last contests go.
    Journal::Options options;
    const QStringList records = eveningRecordPaths(m_path);
    if (resumed && !foundElsewhere && !records.isEmpty()) {
        m_recordPath = records.back();
    } else {
        m_recordPath = newEveningRecordPath(m_path, QDateTime::currentDateTime());
        for (qsizetype k = 0; k + evening_record::KeptContests - 1 < records.size(); ++k)
            options.recordsToRemove.append(records[k]);
    }
    options.recordPath = m_recordPath;
    options.recordHeader = evening_record::header(m_folder);
    m_journal = std::make_unique<Journal>(m_path, fingerprint, history, keepOld, options);
    connect(m_journal.get(), &Journal::cannotKeepCopy, this, [this](const QString& line) {
        qCWarning(journalLog, "%s", qPrintable(line));
        emit cannotKeepCopy(line);
    });
    connect(m_journal.get(), &Journal::writesDelayed, this, &ContestJournal::writesDelayed);
    connect(m_journal.get(), &Journal::copyKeptAgain, this, &ContestJournal::copyKeptAgain);
    m_writtenPage = contest.page();
    if (history.isEmpty())
        append(JournalKind::Step);
    connect(&contest, &Contest::historyChanged, this, [this](Contest::HistoryChange change) {
        static constexpr JournalKind kinds[] = {JournalKind::Step, JournalKind::Undo,
                                                JournalKind::Redo};
        append(kinds[int(change)]);
    });
    connect(&contest, &Contest::pageChanged, this, [this] { append(JournalKind::Page); });
    if (resumed)
        appendEntry(EveningEntry::Kind::Resumed);
    connect(&contest, &Contest::recorded, this,
            [this](const EveningEntry& entry) { appendEntry(entry); });
    // The desktop logging out may end the program without closing the window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ContestJournal::endNormally);
    return true;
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

void ContestJournal::appendEntry(EveningEntry::Kind kind) {
    EveningEntry entry;
    entry.kind = kind;
    entry.wallMs = QDateTime::currentMSecsSinceEpoch();
    entry.phase = m_contest.phase();
    entry.scores = m_contest.scores().state().texts;
    appendEntry(std::move(entry));
}

void ContestJournal::appendEntry(EveningEntry entry) {
    if (!m_journal || m_ended)
        return;
    if (!std::exchange(m_recordBegun, true) && entry.kind != EveningEntry::Kind::Resumed)
        appendEntry(EveningEntry::Kind::Started);
    m_journal->appendEntry([entry = std::move(entry)] { return evening_record::frame(entry); });
}

void ContestJournal::endNormally() {
    if (!m_journal || m_ended)
        return;
    // A contest that never had an entry leaves no record.
    if (m_recordBegun)
        appendEntry(m_contest.page() == ContestPage::Winner ? EveningEntry::Kind::Ended
                                                            : EveningEntry::Kind::Closed);
    if (m_contest.page() == ContestPage::Winner)
        m_journal->endNormally();
    else
        m_journal->closeBeforeTheEnd();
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
