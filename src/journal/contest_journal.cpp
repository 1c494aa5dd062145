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
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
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

namespace {

QString journalElsewhere(const QString& path, const QByteArray& fingerprint,
                         const QByteArray& withHeadings);

} // namespace

// What the reading thread finds. The thread holds it too, so that a disk that never answers
// leaves it nothing freed.
struct ContestJournal::Reading {
    QString path;
    QByteArray fingerprint;
    QByteArray withHeadings;

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Told once it is done, while it is there.
    ContestJournal* owner = nullptr;
    std::unique_ptr<QLockFile> lock;
    bool otherProgram = false;
    JournalReading reading;
    QString readPath;
    bool foundElsewhere = false;
    bool behind = false;
    QDateTime kept;
    bool stateFolderThere = false;

    // On its thread. The folder is made through the journal's disk helper first: until the disk
    // answers that (a frozen one takes no write), nothing else touches it from this thread.
    void run() {
        makeJournalFolder(QFileInfo(path).absolutePath());
        auto taken = std::make_unique<QLockFile>(lockPath(path));
        taken->setStaleLockTime(0);
        const bool other = !taken->tryLock(0) && taken->error() == QLockFile::LockFailedError;
        JournalReading found;
        QString foundPath = path;
        bool elsewhere = false;
        if (other) {
            taken.reset();
        } else {
            found = readJournal(path);
            if (!found.found) {
                if (const QString away = journalElsewhere(path, fingerprint, withHeadings);
                    !away.isEmpty()) {
                    foundPath = away;
                    found = readJournal(away);
                    elsewhere = true;
                }
            }
        }
        const bool marked = !other && journalBehind(foundPath);
        const QDateTime time = other ? QDateTime() : QFileInfo(foundPath).lastModified();
        const bool folderThere = QFileInfo(QFileInfo(path).path()).isDir();

        std::lock_guard guard(mutex);
        lock = std::move(taken);
        otherProgram = other;
        reading = std::move(found);
        readPath = foundPath;
        foundElsewhere = elsewhere;
        behind = marked;
        kept = time;
        stateFolderThere = folderThere;
        done = true;
        finished.notify_all();
        if (owner)
            QMetaObject::invokeMethod(
                owner,
                [journal = owner] {
                    if (journal->m_reading)
                        journal->takeUp(true);
                },
                Qt::QueuedConnection);
    }
};

ContestJournal::ContestJournal(Contest& contest, const QString& folder, AskToResume ask,
                               const QString& path)
    : m_contest(contest), m_ask(std::move(ask)), m_folder(folder),
      m_path(path.isEmpty() ? journalPath(folder) : path) {
}

ContestJournal::~ContestJournal() {
    if (m_reading) {
        std::unique_lock lock(m_reading->mutex);
        m_reading->owner = nullptr;
        if (m_reading->done) {
            m_lock = std::move(m_reading->lock);
            lock.unlock();
            m_reader.join();
        } else {
            // Its thread waits on the disk where the program's end does not wait for it.
            lock.unlock();
            m_reader.detach();
            qCWarning(journalLog,
                      "Zendrilo: the disk has not answered since the start (%s); nothing of this "
                      "contest was kept.",
                      qPrintable(m_path));
        }
    }
    // The journal's last records are written before the folder is let go. A disk that did not
    // take them is not touched again from this thread (it would hold the program's end in the
    // kernel): the lock stays, as a dead program's, for the next start to take over.
    const bool whole = !m_journal || m_journal->stop();
    m_journal.reset();
    if (!whole && m_lock)
        stayingLock = m_lock.release();
}

namespace {

// Another folder's journal than `path`'s, not ended, of the banks with one of these two
// fingerprints (sameBanks), and written within ElsewhereHours.
QString journalElsewhere(const QString& path, const QByteArray& fingerprint,
                         const QByteArray& withHeadings) {
    const QDir folder(QFileInfo(path).absolutePath());
    const QDateTime since =
        QDateTime::currentDateTime().addSecs(-3600 * ContestJournal::ElsewhereHours);
    QString newest;
    QDateTime newestTime;
    for (const QFileInfo& file :
         folder.entryInfoList({QStringLiteral("*.journal")}, QDir::Files, QDir::Time)) {
        if (file.absoluteFilePath() == QFileInfo(path).absoluteFilePath() ||
            file.lastModified() < since)
            continue;
        const JournalReading reading = readJournal(file.absoluteFilePath());
        if (reading.endedNormally ||
            (reading.fingerprint != fingerprint && reading.fingerprint != withHeadings) ||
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

} // namespace

bool ContestJournal::start() {
    Contest& contest = m_contest;
    m_startState = contest.state();
    m_writtenPage = contest.page();
    // The folder's lock before anything is read: a second program on the folder leaves the
    // first's journal alone. A lock that cannot be made (no state folder) is told by the
    // journal's writer, as before.
    auto reading = std::make_shared<Reading>();
    reading->path = m_path;
    reading->fingerprint = banksFingerprint(contest.banks());
    reading->withHeadings = fingerprintFrom(contest.banks(), 0);
    reading->owner = this;
    m_reading = reading;
    m_reader = std::thread([reading] { reading->run(); });

    connect(&contest, &Contest::historyChanged, this, [this](Contest::HistoryChange change) {
        static constexpr JournalKind kinds[] = {JournalKind::Step, JournalKind::Undo,
                                                JournalKind::Redo};
        append(kinds[int(change)]);
    });
    connect(&contest, &Contest::pageChanged, this, [this] {
        // A step that shows its own page (a tile opening its question, an undo) has written it.
        if (m_contest.page() != m_writtenPage)
            append(JournalKind::Page);
    });
    // A bet typed, no step either: the state on show, in place of the last.
    connect(&contest, &Contest::betTyped, this, [this] { append(JournalKind::Page); });
    connect(&contest, &Contest::recorded, this,
            [this](const EveningEntry& entry) { appendEntry(entry); });
    // The desktop logging out may end the program without closing the window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ContestJournal::endNormally);

    {
        std::unique_lock lock(reading->mutex);
        if (reading->finished.wait_for(lock, std::chrono::milliseconds(StartWaitMs),
                                       [&] { return reading->done; })) {
            lock.unlock();
            return takeUp(false);
        }
    }
    // The disk does not answer: the host is told when records would have waited as long.
    QTimer::singleShot(std::max(0, Journal::Options{}.delayedAfterMs - StartWaitMs), this, [this] {
        if (!m_reading || m_ended)
            return;
        m_delayTold = true;
        emit writesDelayed();
    });
    return true;
}

bool ContestJournal::takeUp(bool late) {
    const std::shared_ptr<Reading> found = std::exchange(m_reading, nullptr);
    if (m_reader.joinable())
        m_reader.join();
    m_lock = std::move(found->lock);
    if (m_ended)
        return true; // closed before the disk answered: nothing was kept, nothing is
    Contest& contest = m_contest;
    // What the host played while the disk did not answer is theirs: nothing is offered in its
    // place, and the folder's other program does not end it.
    const bool played = late && m_hostPlayed;
    if (late && m_delayTold)
        emit copyKeptAgain();
    if (found->otherProgram) {
        if (played) {
            const QString line = QStringLiteral("Zendrilo: this contest is already open in another "
                                                "Zendrilo (%1); this one goes on without a copy.")
                                     .arg(lockPath(m_path));
            qCWarning(journalLog, "%s", qPrintable(line));
            emit cannotKeepCopy(line);
            return true;
        }
        qCWarning(journalLog, "Zendrilo: this contest is already open in another Zendrilo (%s).",
                  qPrintable(lockPath(m_path)));
        emit alreadyOpen();
        return false;
    }

    const QByteArray& fingerprint = found->fingerprint;
    const QString& readPath = found->readPath;
    const JournalReading& reading = found->reading;
    const bool foundElsewhere = found->foundElsewhere;
    // A state folder that is not there or no folder is told by the journal's writer, once.
    if (!reading.problem.isEmpty() && found->stateFolderThere)
        qCWarning(journalLog, "%s", qPrintable(reading.problem));

    JournalHistory history;
    bool keepOld = false;
    bool resumed = false;
    std::optional<Contest::State> last;
    if (reading.found && (!reading.endedNormally || reading.closedBeforeTheEnd))
        last = Contest::stateFromBytes(reading.history.currentState());
    // A contest that never left the state it starts in has nothing to take up.
    if (played) {
        keepOld = last && *last != m_startState && readPath == m_path;
        if (keepOld)
            qCWarning(journalLog,
                      "Zendrilo: the disk answered after the contest had begun; the contest its "
                      "journal held is not offered, and stays as %s.old.",
                      qPrintable(m_path));
    } else if (last && *last != contest.state()) {
        // The host's answer and the contest taken up are not steps of the host's.
        m_takingUp = true;
        Offer offer;
        offer.last = *last;
        offer.closed = reading.closedBeforeTheEnd;
        offer.banksChanged = !sameBanks(reading.fingerprint, contest.banks());
        offer.partLost = reading.partLost;
        offer.behind = found->behind;
        offer.foundElsewhere = foundElsewhere;
        offer.kept = found->kept;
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
        m_takingUp = false;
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
    if (played) {
        // The contest as it started, then every record the host made since.
        const auto bytesOf = [](const Contest::State& state) {
            return [state] { return Contest::stateBytes(state); };
        };
        m_journal->append(JournalKind::Step, bytesOf(m_startState));
        for (const Waiting& waiting : m_waiting)
            m_journal->append(waiting.kind, bytesOf(waiting.state));
        m_waiting.clear();
    } else {
        m_writtenPage = contest.page();
        if (history.isEmpty())
            append(JournalKind::Step);
    }
    if (resumed)
        appendEntry(EveningEntry::Kind::Resumed);
    for (EveningEntry& entry : std::exchange(m_waitingEntries, {}))
        appendEntry(std::move(entry));
    return true;
}

void ContestJournal::append(JournalKind kind) {
    if (m_ended || m_takingUp)
        return;
    const Contest& contest = m_contest;
    if (!m_journal) {
        // Kept for the journal while the disk has not answered (bounded: past Journal's limit
        // of waiting records, the state alone, with no history to undo into).
        if (!m_reading)
            return;
        m_hostPlayed = true;
        if (int(m_waiting.size()) >= Journal::Options{}.maxQueued) {
            m_startState = contest.state();
            m_waiting.clear();
        } else {
            m_waiting.push_back({kind, contest.state()});
        }
        m_writtenPage = contest.page();
        return;
    }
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
    if (m_ended || m_takingUp)
        return;
    if (!m_journal) {
        // Kept until the disk answers, as the states are.
        if (m_reading && int(m_waitingEntries.size()) < Journal::Options{}.maxQueued)
            m_waitingEntries.push_back(std::move(entry));
        return;
    }
    if (!std::exchange(m_recordBegun, true) && entry.kind != EveningEntry::Kind::Resumed)
        appendEntry(EveningEntry::Kind::Started);
    m_journal->appendEntry([entry = std::move(entry)] { return evening_record::frame(entry); });
}

void ContestJournal::endNormally() {
    if (m_ended)
        return;
    if (!m_journal) {
        // Closed while the disk has not answered: nothing to end.
        m_ended = m_reading != nullptr;
        return;
    }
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
