#include "app/contest_journal.h"

#include "app/main_window.h"
#include "contest/journal_format.h"
#include "contest/journal_location.h"
#include "widgets/page_book.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <optional>

namespace {

const QString Retake = QStringLiteral("Retomar");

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

QString scoresLine(const Scores::State& scores) {
    QStringList teams;
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        teams << Scores::teamName(slot) + QLatin1Char(' ') + scores.texts[slot - 1];
    return teams.join(QStringLiteral(", "));
}

// Whether the host takes up the contest whose last state is `last`.
bool askToTakeUp(QWidget* window, const Contest::State& last, bool banksChanged) {
    QString text =
        QStringLiteral("O concurso anterior não terminou normalmente. Retomar o concurso?\n\n") +
        scoresLine(last.scores);
    if (banksChanged)
        text += QStringLiteral("\n\nOs bancos mudaram desde então: retomar traz de volta os "
                               "pontos e as perguntas jogadas.");
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zendrilo"), text, QMessageBox::NoButton,
                    window);
    box.setObjectName(QStringLiteral("retomar"));
    QPushButton* retake = box.addButton(Retake, QMessageBox::AcceptRole);
    retake->setObjectName(QStringLiteral("retomarSim"));
    QPushButton* anew = box.addButton(QStringLiteral("Começar de novo"), QMessageBox::RejectRole);
    anew->setObjectName(QStringLiteral("retomarNao"));
    box.setDefaultButton(retake);
    // Dismissing the box loses nothing: the contest is taken up.
    box.setEscapeButton(retake);
    box.exec();
    return box.clickedButton() != anew;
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

void addTitleNote(QWidget& window, const QString& note) {
    const QString title = window.windowTitle();
    window.setWindowTitle(title.contains(QStringLiteral(" — "))
                              ? title + QStringLiteral(", ") + note
                              : title + QStringLiteral(" — ") + note);
}

ContestJournal::ContestJournal(MainWindow& window, const QString& path)
    : m_window(window), m_path(path.isEmpty() ? journalPath(window.folder()) : path) {
}

ContestJournal::~ContestJournal() = default;

void ContestJournal::start() {
    Contest& contest = m_window.contest();
    const QByteArray fingerprint = banksFingerprint(contest.banks());
    const JournalReading reading = readJournal(m_path);
    // A state folder that is not there or no folder is told by the journal's writer, once.
    if (!reading.problem.isEmpty() && QFileInfo(QFileInfo(m_path).path()).isDir())
        std::fprintf(stderr, "%s\n", qPrintable(reading.problem));

    JournalHistory history;
    bool keepOld = false;
    std::optional<Contest::State> last;
    if (reading.found && !reading.endedNormally)
        last = Contest::stateFromBytes(reading.history.currentState());
    // A contest that never left the state it starts in has nothing to take up.
    if (last && *last != contest.state()) {
        const bool banksChanged = reading.fingerprint != fingerprint;
        if (!askToTakeUp(&m_window, *last, banksChanged)) {
            keepOld = true;
        } else if (banksChanged) {
            // Other banks: their questions and puzzles are not the ones played.
            Contest::State fresh = contest.state();
            fresh.scores = last->scores;
            fresh.questions.played = last->questions.played;
            contest.takeUp({fresh}, 0, QStringLiteral("Concurso retomado"));
        } else if (const auto states = historyStates(reading.history)) {
            history = reading.history;
            contest.takeUp(*states, reading.history.current(), QStringLiteral("Concurso retomado"));
        } else {
            contest.takeUp({*last}, 0, QStringLiteral("Concurso retomado"));
        }
    }

    m_journal =
        std::make_unique<Journal>(m_path, fingerprint, history, keepOld, Journal::Options{});
    connect(m_journal.get(), &Journal::cannotKeepCopy, this, [this](const QString& line) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
        addTitleNote(m_window, QStringLiteral("sem cópia de segurança"));
    });
    m_writtenPage = contest.page();
    if (history.isEmpty())
        append(JournalKind::Step);
    connect(&contest, &Contest::historyChanged, this, &ContestJournal::append);
    connect(&m_window.pages(), &QStackedWidget::currentChanged, this,
            [this] { append(JournalKind::Page); });
    m_window.installEventFilter(this);
    // The desktop logging out may end the program without closing the window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ContestJournal::endNormally);
}

void ContestJournal::append(JournalKind kind) {
    if (!m_journal || m_ended)
        return;
    const Contest& contest = m_window.contest();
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

bool ContestJournal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Close)
        endNormally();
    return QObject::eventFilter(watched, event);
}
