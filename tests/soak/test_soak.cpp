// A seeded random host plays the real window for a long time: it clicks and double-clicks
// whatever is on show, types every kind of text into every box, opens and closes the score
// editor and lets the two timers tick. After every action it checks what must always hold:
// the window shows one of its pages, every score is an integer unless the host typed it
// otherwise in the score editor, a score put back by undo or redo is one the slot showed
// before, every failure reported is one the program knows, and at the end that memory stayed
// flat.
//
// ZENDRILO_SOAK_SEED and ZENDRILO_SOAK_ACTIONS repeat a run exactly.

#include "app/main_window.h"
#include "base/integer_text.h"
#include "contest/contest.h"
#include "contest/cues.h"
#include "contest/letter_puzzle.h"
#include "contest/scores.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/score_editor.h"
#include "widgets/buttons.h"
#include "widgets/edit_box.h"
#include "widgets/label.h"
#include "widgets/page_stack.h"
#include "widgets/picture.h"
#include "widgets/timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

constexpr qint64 defaultActions = 200000;
constexpr quint64 defaultSeed = 5;
constexpr qint64 memoryLimit = 5 * 1024 * 1024;
constexpr std::size_t historyLength = 20;
// A memo longer than this is replaced rather than added to, so that the banks stay a size a
// contest could have.
constexpr int memoCharacters = 8000;

const QStringList pageNames = {"pergunta", "menu",  "fase1", "lixo",  "3palavras",
                               "fase3",    "fase2", "Intro", "final", "winner"};
QStringList cueFileNames() {
    QStringList names;
    for (const Cue cue : allCues)
        names << cueFileName(cue);
    return names;
}
const QStringList cueFiles = cueFileNames();

std::optional<quint64> environmentNumber(const char* name) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint64 number = value.toULongLong(&ok);
    if (!ok)
        qFatal("%s is not a number: %s", name, value.constData());
    return number;
}

// The memory the process holds. The allocator is first asked to hand back the pages it keeps
// free, so that what is measured is memory in use, not the allocator's spare pages.
qint64 residentBytes() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    std::ifstream statm("/proc/self/statm");
    qint64 size = 0;
    qint64 resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The resident set in two parts: anonymous memory (the heap, what the process itself holds) and
// pages of mapped files (libraries, font files, their data), which grow as new code and glyphs
// are first touched. Bytes; -1 where the system does not say.
struct ResidentParts {
    qint64 anonymous = -1;
    qint64 fileBacked = -1;
};

ResidentParts residentParts() {
    ResidentParts parts;
    std::ifstream status("/proc/self/status");
    std::string key;
    qint64 kib = 0;
    std::string unit;
    while (status >> key) {
        if (key == "RssAnon:" && status >> kib >> unit)
            parts.anonymous = kib * 1024;
        else if (key == "RssFile:" && status >> kib >> unit)
            parts.fileBacked = kib * 1024;
    }
    return parts;
}

// The allocator's own account: what is in use and what it holds free. Memory in use that
// grows is data kept; free memory that grows while the use stays is fragmentation.
struct HeapParts {
    qint64 inUse = -1;
    qint64 free = -1;
};

HeapParts heapParts() {
    HeapParts parts;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    parts.inUse = qint64(info.uordblks) + qint64(info.hblkhd);
    parts.free = qint64(info.fordblks);
#endif
    return parts;
}

double megabytes(qint64 bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// A text as it can be read in a log line: control characters escaped, long texts cut.
QString shown(const QString& text) {
    QString out;
    for (const QChar c : text.left(48)) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    QString result = QLatin1Char('"') + out + QLatin1Char('"');
    if (text.size() > 48)
        result += QStringLiteral("... (%1 characters)").arg(text.size());
    return result;
}

// The failures the program reports, each with what must hold for the text it names.
struct FailureTemplate {
    QString name;
    QRegularExpression pattern;
    bool (*consistent)(const QRegularExpressionMatch&);
};

bool anything(const QRegularExpressionMatch&) {
    return true;
}

// The text named must really fail the integer text rule.
bool notAnInteger(const QRegularExpressionMatch& match) {
    return !parseIntegerText(match.captured(1)).has_value();
}

// The score must be an integer and the sum must really leave the 32-bit range.
bool outOfRange(const QRegularExpressionMatch& match) {
    const auto score = parseIntegerText(match.captured(1));
    bool ok = false;
    const qint64 amount = match.captured(2).toLongLong(&ok);
    if (!score || !ok)
        return false;
    const qint64 sum = qint64(*score) + amount;
    return sum < std::numeric_limits<qint32>::min() || sum > std::numeric_limits<qint32>::max();
}

QRegularExpression whole(const QString& pattern) {
    return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'),
                              QRegularExpression::DotMatchesEverythingOption);
}

const std::vector<FailureTemplate>& failureTemplates() {
    static const std::vector<FailureTemplate> templates = {
        {"'%s' is not a valid integer value", whole("'(.*)' is not a valid integer value"),
         notAnInteger},
        {"Score %s plus %d is out of range", whole("Score (.*) plus (-?[0-9]+) is out of range"),
         outOfRange},
        {"Cannot open file %s", whole("Cannot open file .+"), anything},
        {"Text exceeds memo capacity", whole("Text exceeds memo capacity"), anything},
        {"Not enough timers available", whole("Not enough timers available"), anything},
        {"JPEG picture is empty", whole("JPEG picture is empty"), anything},
        {"JPEG picture is damaged: %s", whole("JPEG picture is damaged: .*"), anything},
        {"Picture %s is missing", whole("Picture .* is missing"), anything},
    };
    return templates;
}

// The last actions, kept for the report; the watchdog reads them from its own thread.
class History {
public:
    void add(qint64 number, const QString& action) {
        const std::lock_guard lock(m_mutex);
        m_lines.push_back(QStringLiteral("#%1 %2").arg(number).arg(action).toStdString());
        if (m_lines.size() > historyLength)
            m_lines.pop_front();
    }
    std::string text() const {
        const std::lock_guard lock(m_mutex);
        std::string out;
        for (const std::string& line : m_lines)
            out += "  " + line + "\n";
        return out;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<std::string> m_lines;
};

// Text of every kind a host may type: numbers in every form the integer rule knows and
// some it does not, letters, Windows-1252 punctuation, characters beyond Windows-1252
// (emoji, CJK, other scripts, combining and invisible marks), and very long texts. The
// alphabets are fixed so that the glyphs drawn stay a bounded set.
class TextMaker {
public:
    explicit TextMaker(std::mt19937_64& rng) : m_rng(rng) {}

    int below(int n) { return n <= 1 ? 0 : int(m_rng() % quint64(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T> const T& pick(const std::vector<T>& items) {
        return items[std::size_t(below(int(items.size())))];
    }

    QString number() {
        QString text = QString(below(4) == 0 ? below(3) : 0, u' ');
        switch (below(6)) {
        case 0:
            text += pick<QString>({"2147483647", "-2147483648", "2147483648", "-2147483649",
                                   "4294967295", "99999999999", "+0", "-0", "00000000000012"});
            break;
        case 1: {
            text += pick<QString>({"$", "x", "X", "0x", "0X"});
            static const QString hex = QStringLiteral("0123456789abcdefABCDEFg");
            const int digits = below(11);
            for (int i = 0; i < digits; ++i)
                text += hex.at(below(int(hex.size())));
            break;
        }
        default: {
            const int sign = below(4);
            if (sign == 1)
                text += u'-';
            else if (sign == 2)
                text += u'+';
            if (chance(10))
                text += u'0';
            const quint64 magnitude = chance(70) ? m_rng() % 300 : m_rng() % 3000000000ULL;
            text += QString::number(magnitude);
            break;
        }
        }
        if (chance(8))
            text += pick<QString>({" ", "a", ".", ",5", "e3", "-"});
        return text;
    }

    QString letter() {
        static const QString letters =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÇÃÉÕÁÍÓÚÂÊÔ aeiouçã-.?0");
        return letters.at(below(int(letters.size())));
    }

    QString foreign() {
        static const std::vector<char32_t> codePoints = {
            0x1F600, 0x1F389, 0x1F3C6, 0x1F44D, 0x1F525, 0x1F9E0, 0x1F1E7, 0x1F1F7, 0x2764,
            0x6F22,  0x5B57,  0x65E5,  0x672C,  0x8A9E,  0x4E2D,  0x6587,  0x9F8D,  0xAC00,
            0x0141,  0x03A9,  0x0416,  0x0639,  0x05E9,  0x0301,  0x200D,  0x200F,  0xFE0F,
            0xFFFD,  0x2028,  0x0000,  0x0007,  0x001B,  0x007F,  0x0081,  0x00AD};
        const char32_t c = pick(codePoints);
        return QString::fromUcs4(&c, 1);
    }

    QString plain() {
        static const QString characters = QStringLiteral(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?'\"-+$()<>&"
            "%/\\#@áéíóúçãõÇÃÕ€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ");
        return characters.at(below(int(characters.size())));
    }

    QString mixed(int length, bool lines) {
        QString text;
        while (text.size() < length) {
            const int kind = below(20);
            if (kind < 12)
                text += plain();
            else if (kind < 16)
                text += foreign();
            else if (kind < 18)
                text += QString::number(below(1000));
            else if (lines || kind == 18)
                text += pick<QString>({"\n", "\r\n", "\t", "-"});
            else
                text += u' ';
        }
        return text;
    }

    QString longText(bool lines) {
        const int length = 1000 + below(5000);
        switch (below(3)) {
        case 0:
            return QString(length, u'1');
        case 1: {
            QString digits = chance(50) ? QStringLiteral("-") : QString();
            while (digits.size() < length)
                digits += QChar(u'0' + below(10));
            return digits;
        }
        default:
            return mixed(length, lines);
        }
    }

    enum class Box { Guess, Bet, Score, Memo };

    // Text for a box of the given kind. A bet box keeps an undo record of every character
    // typed into it for as long as the program runs, a memo every text it ever held, so very
    // long texts go there less often.
    QString forBox(Box box) {
        const bool guess = box == Box::Guess;
        const bool memo = box == Box::Memo;
        if (below(1000) < (box == Box::Bet ? 2 : box == Box::Memo ? 8 : 20))
            return longText(memo);
        if (guess && chance(70))
            return chance(90) ? letter() : foreign();
        // Scores and bets are mostly numbers, so that points keep being added and taken away.
        if ((box == Box::Score && chance(80)) || (box == Box::Bet && chance(60)))
            return number();
        switch (below(memo ? 6 : 5)) {
        case 0:
        case 1:
            return number();
        case 2:
            return QString();
        case 3:
            return mixed(1 + below(12), memo);
        case 4:
            return foreign() + (chance(50) ? foreign() : QString());
        default: // a line of a bank: a puzzle word, an answer key, an author
            return pick<QString>({"SOL-", "A-B", "-", "", "2", "2 ", "Tolvask", "Brenmyr", "ÇÃO-",
                                  "ABCDEFGHIJKLMNOPQ-", "   -"});
        }
    }

private:
    std::mt19937_64& m_rng;
};

// What a crash report says: set before the run, read by the signal handler or the sanitizer.
struct CrashReport {
    quint64 seed = 0;
    std::atomic<qint64> action{0};
    const History* history = nullptr;
};
CrashReport crashReport;

void printCrash(const char* what) {
    std::fprintf(stderr,
                 "soak: %s at action %lld of seed %llu\n"
                 "soak: repeat with ZENDRILO_SOAK_SEED=%llu ZENDRILO_SOAK_ACTIONS=%lld\n"
                 "soak: the actions before it:\n%s",
                 what, static_cast<long long>(crashReport.action.load()),
                 static_cast<unsigned long long>(crashReport.seed),
                 static_cast<unsigned long long>(crashReport.seed),
                 static_cast<long long>(crashReport.action.load()),
                 crashReport.history ? crashReport.history->text().c_str() : "");
    std::fflush(stderr);
}

#if !defined(__SANITIZE_ADDRESS__)
void onFatalSignal(int signal) {
    // Not async-signal-safe, but the process is going down anyway and the seed is what counts.
    std::signal(signal, SIG_DFL);
    printCrash(signal == SIGABRT ? "ABORT" : "CRASH");
    std::raise(signal);
}
#endif

#if defined(__SANITIZE_ADDRESS__)
void onSanitizerDeath() {
    printCrash("SANITIZER ERROR");
}
#endif

void reportCrashes(quint64 seed, const History& history) {
    crashReport.seed = seed;
    crashReport.history = &history;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reports the fault itself; it only needs to be told the seed.
    __sanitizer_set_death_callback(onSanitizerDeath);
#else
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, onFatalSignal);
#endif
}

// Lays out and draws the host's characters in every font the windows use. Qt keeps, for each
// font, what it found out about the fallback fonts of characters the font lacks, and the glyphs
// it drew; done here first, that is complete before memory is measured, so the measurement
// sees the program.
void warmUpFonts(const QList<QWidget*>& windows) {
    QHash<QString, QFont> fonts;
    for (QWidget* top : windows) {
        fonts.insert(top->font().key(), top->font());
        for (const QWidget* w : top->findChildren<QWidget*>())
            fonts.insert(w->font().key(), w->font());
    }
    std::mt19937_64 rng(0);
    TextMaker maker(rng);
    QImage canvas(400, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (const QFont& font : std::as_const(fonts)) {
        for (int i = 0; i < 4000; ++i) {
            QString text;
            const int length = 1 + maker.below(8);
            for (int k = 0; k < length; ++k)
                text += maker.chance(50) ? maker.foreign() : maker.plain();
            QTextLayout layout(text, font);
            layout.beginLayout();
            while (layout.createLine().isValid()) {
            }
            layout.endLayout();
            layout.draw(&painter, QPointF(0, 0));
        }
    }
}

// Stops the run and says how to repeat it when the host has been stuck in one action.
class Watchdog {
public:
    Watchdog(quint64 seed, const History& history, std::chrono::seconds limit)
        : m_thread([this, seed, &history, limit] { watch(seed, history, limit); }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void progress(qint64 action) { m_action = action; }

private:
    void watch(quint64 seed, const History& history, std::chrono::seconds limit) {
        qint64 seen = -1;
        auto since = std::chrono::steady_clock::now();
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_done; })) {
            const qint64 now = m_action;
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > limit) {
                std::fprintf(stderr,
                             "soak: HANG: action %lld of seed %llu has not ended in %lld s\n"
                             "soak: repeat with ZENDRILO_SOAK_SEED=%llu ZENDRILO_SOAK_ACTIONS="
                             "%lld\nsoak: the last actions:\n%s",
                             static_cast<long long>(now), static_cast<unsigned long long>(seed),
                             static_cast<long long>(limit.count()),
                             static_cast<unsigned long long>(seed), static_cast<long long>(now),
                             history.text().c_str());
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::atomic<qint64> m_action{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// The host. Every choice it makes comes from the seeded generator and from what the window
// shows, never from the clock: the two timers tick only when the host lets them, so a run
// repeats exactly.
class RandomHost {
public:
    RandomHost(Fixture& f, quint64 seed) : m_f(f), m_rng(seed), m_text(m_rng) {
        MainWindow& w = m_f.window();
        m_letters = w.findChild<zw::Timer*>(ids::LetterTimer);
        m_sound = w.cues().findChild<QTimer*>(QStringLiteral("soundtimer"));
        // The real countdowns are swallowed; deliver() hands the ticks over.
        m_letters->blockSignals(true);
        m_sound->blockSignals(true);
        // What the editor's OK writes, read after the program's own handler has run.
        QObject::connect(m_f.widget<QAbstractButton>(ids::ScoreEditorOk, true),
                         &QAbstractButton::clicked, [this] {
                             for (int slot = 1; slot <= Scores::Teams; ++slot)
                                 m_typedScore[slot - 1] = score(slot);
                             m_editorWrote = true;
                         });
        QObject::connect(&w.contest(), &Contest::restored, [this] {
            m_restored = true;
            ++m_restores;
        });
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            m_lastScore[slot - 1] = score(slot);
    }

    // One action of the host; returns what it did.
    QString act() {
        m_editorWrote = false;
        m_restored = false;
        QString done;
        const int roll = m_text.below(100);
        if (m_text.chance(7))
            done = undoOrRedo();
        else if (roll < 44)
            done = click(false);
        else if (roll < 54)
            done = click(true);
        else if (roll < 72)
            done = type();
        else if (roll < 77)
            done = pressKey();
        else if (roll < 80)
            done = openEditor();
        else if (roll < 82)
            done = closeEditor();
        else if (roll < 94)
            done = tickLetters();
        else
            done = tickSound();
        // An action with nothing to act on (no box on show, an idle timer) becomes a click.
        if (done.isEmpty())
            done = click(false);
        QCoreApplication::processEvents();
        return done;
    }

    // What does not hold after the last action; empty when all holds.
    QString check() {
        const QString page = m_f.page();
        if (!pageNames.contains(page))
            return QStringLiteral("the window shows no page of its own: %1").arg(shown(page));
        ++m_pagesSeen[page];

        for (int slot = 1; slot <= Scores::Teams; ++slot) {
            const QString caption = score(slot);
            const auto value = parseIntegerText(caption);
            const bool decimal = value && QString::number(*value) == caption;
            std::deque<QString>& typedBefore = m_typedScores[slot - 1];
            if (m_restored) {
                // Undo and redo put back points as the contest writes them, or a text the
                // editor wrote before.
                if (!decimal &&
                    std::find(typedBefore.begin(), typedBefore.end(), caption) == typedBefore.end())
                    return QStringLiteral("score%1 shows %2 after an undo or redo, which the "
                                          "editor never wrote")
                        .arg(slot)
                        .arg(shown(caption));
                m_typedScore[slot - 1] = caption;
                m_lastScore[slot - 1] = caption;
                continue;
            }
            if (!decimal && m_editorWrote &&
                (typedBefore.empty() || caption != typedBefore.back())) {
                typedBefore.push_back(caption);
                if (typedBefore.size() > typedScoresKept)
                    typedBefore.pop_front();
            }
            if (!value && caption != m_typedScore[slot - 1])
                return QStringLiteral("score%1 shows %2, not an integer and not what the host "
                                      "typed in the score editor (%3)")
                    .arg(slot)
                    .arg(shown(caption), shown(m_typedScore[slot - 1]));
            // Points added are written in plain decimal; only the editor writes other forms.
            if (value && caption != m_lastScore[slot - 1] && !m_editorWrote &&
                QString::number(*value) != caption)
                return QStringLiteral("score%1 changed from %2 to %3 without the editor")
                    .arg(slot)
                    .arg(shown(m_lastScore[slot - 1]), shown(caption));
            if (value && caption != m_lastScore[slot - 1] && !m_editorWrote)
                ++m_pointsAdded;
            if (m_editorWrote && caption != m_typedScore[slot - 1])
                return QStringLiteral("score%1 shows %2 after the editor wrote %3")
                    .arg(slot)
                    .arg(shown(caption), shown(m_typedScore[slot - 1]));
            m_lastScore[slot - 1] = caption;
        }

        for (const QString& message : std::as_const(m_f.failures)) {
            const FailureTemplate* known = nullptr;
            for (const FailureTemplate& t : failureTemplates()) {
                const QRegularExpressionMatch match = t.pattern.match(message);
                if (match.hasMatch() && t.consistent(match)) {
                    known = &t;
                    break;
                }
            }
            if (!known)
                return QStringLiteral("a failure the program does not define: %1")
                    .arg(shown(message));
            ++m_failuresSeen[known->name];
        }
        m_f.failures.clear();

        for (const QString& file : std::as_const(m_f.sound.played))
            if (!cueFiles.contains(file))
                return QStringLiteral("a sound that is no cue: %1").arg(shown(file));
        m_cuesPlayed += m_f.sound.played.size();
        m_f.sound.played.clear();

        if (m_letters->interval() != 1 && m_letters->interval() != 1000)
            return QStringLiteral("letrastimer runs at %1 ms").arg(m_letters->interval());
        if (m_sound->interval() != 10)
            return QStringLiteral("soundtimer runs at %1 ms").arg(m_sound->interval());
        return m_stuck;
    }

    QString summary() const {
        QStringList pages;
        for (const QString& name : pageNames)
            pages << QStringLiteral("%1 %2").arg(name).arg(m_pagesSeen.value(name));
        QStringList failures;
        for (auto it = m_failuresSeen.begin(); it != m_failuresSeen.end(); ++it)
            failures << QStringLiteral("%1 x%2").arg(shown(it.key())).arg(it.value());
        QStringList scores;
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            scores << shown(score(slot));
        return QStringLiteral("pages after each action: %1\nfailures reported: %2\n"
                              "cues played: %3, letter scans run to their end: %4, points "
                              "added: %5, steps undone or redone: %6, final scores: %7")
            .arg(pages.join(QStringLiteral(", ")),
                 failures.isEmpty() ? QStringLiteral("none") : failures.join(QStringLiteral(", ")))
            .arg(m_cuesPlayed)
            .arg(m_scansEnded)
            .arg(m_pointsAdded)
            .arg(m_restores)
            .arg(scores.join(QStringLiteral(", ")));
    }

private:
    QString score(int slot) const { return m_f.score(slot); }

    // The windows the host can reach now: the main window, and the score editor when open.
    QList<QWidget*> windows() const {
        QList<QWidget*> tops{&m_f.window()};
        if (m_f.editor().isVisible())
            tops << &m_f.editor();
        return tops;
    }

    template <class Accept> QList<QWidget*> onShow(Accept accept) const {
        QList<QWidget*> found;
        for (QWidget* top : windows())
            for (QWidget* w : top->findChildren<QWidget*>())
                if (w->isVisible() && w->isEnabled() && accept(w))
                    found << w;
        return found;
    }

    // A point inside the widget, in its window; the click lands on whatever lies on top there.
    QPoint pointIn(QWidget* w, QRect area) {
        QWidget* top = w->window();
        const QRect inWindow =
            QRect(w->mapTo(top, area.topLeft()), area.size()).intersected(top->rect());
        if (inWindow.isEmpty())
            return {};
        return inWindow.topLeft() +
               QPoint(m_text.below(inWindow.width()), m_text.below(inWindow.height()));
    }

    QString click(bool twice) {
        const QList<QWidget*> targets = onShow([](QWidget* w) {
            return qobject_cast<zw::Label*>(w) || qobject_cast<zw::Picture*>(w) ||
                   qobject_cast<QAbstractButton*>(w) || qobject_cast<QTabBar*>(w);
        });
        if (targets.isEmpty())
            return QStringLiteral("nothing to click");
        QWidget* target = targets.at(m_text.below(int(targets.size())));
        // Now and then the host heads for the way back, the page's title or its OK button, so
        // that the walk does not stay long on the pages with many widgets.
        if (m_text.chance(12))
            for (QWidget* w : targets) {
                const auto* label = qobject_cast<zw::Label*>(w);
                const auto* button = qobject_cast<QAbstractButton*>(w);
                if ((label && label->text() == QLatin1String("Zendrilo")) ||
                    (button && button->text() == QLatin1String("OK")))
                    target = w;
            }
        QRect area = target->rect();
        if (auto* tabs = qobject_cast<QTabBar*>(target))
            area = tabs->tabRect(m_text.below(tabs->count()));
        const QString page =
            target->window() == &m_f.window() ? m_f.page() : QStringLiteral("Placar");
        const QPoint at = pointIn(target, area);
        if (at.isNull())
            return QStringLiteral("%1 has no area to click").arg(target->objectName());
        QWindow* handle = target->window()->windowHandle();
        if (twice)
            QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        return QStringLiteral("%1 %2 at (%3,%4) on %5")
            .arg(twice ? QStringLiteral("double-click") : QStringLiteral("click"),
                 target->objectName())
            .arg(at.x())
            .arg(at.y())
            .arg(page);
    }

    static bool isTextBox(const QWidget* w) {
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
    }

    void keys(QWidget* w, const QString& text) {
        for (const char32_t c : text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            Qt::Key key = Qt::Key_unknown;
            if (c == U'\n' || c == U'\r')
                key = Qt::Key_Return;
            else if (c == U'\t')
                key = Qt::Key_Tab;
            else if (c >= U' ' && c < 0x7F)
                key = Qt::Key(QChar(char16_t(c)).toUpper().unicode());
            QTest::sendKeyEvent(QTest::Click, w, key,
                                key == Qt::Key_Return ? QStringLiteral("\r") : one, Qt::NoModifier);
        }
    }

    QString type() {
        const QList<QWidget*> boxes = onShow([](QWidget* w) { return isTextBox(w); });
        if (boxes.isEmpty())
            return {};
        QWidget* chosen = boxes.at(m_text.below(int(boxes.size())));
        // The host clicks into the box first; the box on top there takes the keys.
        QWidget* area = chosen;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(chosen))
            area = memo->viewport();
        const QPoint at = pointIn(area, area->rect());
        if (!at.isNull())
            QTest::mouseClick(chosen->window()->windowHandle(), Qt::LeftButton, {}, at);
        QWidget* box = chosen->window()->focusWidget();
        if (!box || !isTextBox(box) || !box->isVisible())
            return QStringLiteral("clicked %1, no box has the keys").arg(chosen->objectName());

        const bool memo = qobject_cast<QPlainTextEdit*>(box) != nullptr;
        const QString name = box->objectName();
        const TextMaker::Box kind = memo                                    ? TextMaker::Box::Memo
                                    : name == QLatin1String("essatem")      ? TextMaker::Box::Guess
                                    : name.startsWith(QLatin1String("bet")) ? TextMaker::Box::Bet
                                                                            : TextMaker::Box::Score;
        QString how;
        const int prelude = m_text.below(10);
        if (prelude < 6 && !(memo && m_text.chance(80))) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            how = QStringLiteral("over all, ");
        } else if (prelude < 8) {
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
            how = QStringLiteral("over the line, ");
        }
        if (memo)
            if (auto* edit = qobject_cast<QPlainTextEdit*>(box);
                edit->document()->characterCount() > memoCharacters) {
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                how = QStringLiteral("over all (it is long), ");
            }

        const QString text = m_text.forBox(kind);
        const int way = text.size() > 100 ? 1 + m_text.below(2) : m_text.below(10);
        if (way == 1) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            how += QStringLiteral("pasted");
        } else if (way == 2) {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(box, &commit);
            how += QStringLiteral("by input method");
        } else {
            if (text.isEmpty())
                QTest::keyClick(box, Qt::Key_Delete);
            keys(box, text);
            how += QStringLiteral("by keys");
        }
        return QStringLiteral("type into %1 %2: %3").arg(box->objectName(), how, shown(text));
    }

    QString pressKey() {
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        };
        static const std::vector<Key> presses = {
            {Qt::Key_Backspace, {}, "Backspace"},
            {Qt::Key_Delete, {}, "Delete"},
            {Qt::Key_Left, {}, "Left"},
            {Qt::Key_Home, {}, "Home"},
            {Qt::Key_End, Qt::ShiftModifier, "Shift+End"},
            {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
            {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},
            {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
            {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
            {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
            {Qt::Key_Return, {}, "Return"},
            {Qt::Key_Tab, {}, "Tab"},
            {Qt::Key_Escape, {}, "Escape"},
            {Qt::Key_Space, {}, "Space"},
        };
        const Key& press = m_text.pick(presses);
        const QList<QWidget*> tops = windows();
        QWidget* top = tops.at(m_text.below(int(tops.size())));
        QWidget* target = top->focusWidget();
        if (!target || !target->isVisible())
            target = top;
        QTest::keyClick(target, press.key, press.modifiers);
        return QStringLiteral("press %1 on %2").arg(press.name, target->objectName());
    }

    // Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y, now and then several in a row, on the main window's box with
    // the focus (which undoes its own typing first) or on the window.
    QString undoOrRedo() {
        struct Key {
            Qt::KeyboardModifiers modifiers;
            Qt::Key key;
            const char* name;
        };
        static const std::vector<Key> keys = {
            {Qt::ControlModifier, Qt::Key_Z, "Ctrl+Z"},
            {Qt::ControlModifier, Qt::Key_Z, "Ctrl+Z"},
            {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, "Ctrl+Shift+Z"},
            {Qt::ControlModifier, Qt::Key_Y, "Ctrl+Y"},
        };
        const Key& press = m_text.pick(keys);
        QWidget* target = m_f.window().focusWidget();
        if (!target || !target->isVisible() || m_text.chance(50))
            target = &m_f.window();
        const int times = m_text.chance(80) ? 1 : 1 + m_text.below(30);
        for (int i = 0; i < times; ++i)
            QTest::keyClick(target, press.key, press.modifiers);
        return QStringLiteral("press %1 %2 times on %3")
            .arg(QLatin1String(press.name))
            .arg(times)
            .arg(target->objectName());
    }

    QString openEditor() {
        QWidget* hotSpot = m_f.find(ids::EditScores);
        const QPoint at = pointIn(hotSpot, hotSpot->rect());
        QTest::mouseClick(m_f.window().windowHandle(), Qt::LeftButton, {}, at);
        return QStringLiteral("click Image17 at (%1,%2): the score editor").arg(at.x()).arg(at.y());
    }

    QString closeEditor() {
        if (!m_f.editor().isVisible())
            return {};
        m_f.editor().close();
        return QStringLiteral("close the score editor by its title bar");
    }

    static void deliver(zw::Timer* timer) {
        timer->blockSignals(false);
        emit timer->timeout();
        timer->blockSignals(true);
    }

    QString tickLetters() {
        if (!m_letters->isActive())
            return {};
        if (m_text.chance(60)) {
            deliver(m_letters);
            return QStringLiteral("one tick of letrastimer");
        }
        // Nothing else happens during the ticks, so the scan must end within its 39 cells.
        int ticks = 0;
        while (m_letters->isActive() && ticks < LetterPuzzle::CellCount) {
            deliver(m_letters);
            ++ticks;
        }
        if (m_letters->isActive())
            m_stuck = QStringLiteral("the letter scan goes on after %1 ticks").arg(ticks);
        else
            ++m_scansEnded;
        return QStringLiteral("letrastimer ticks %1 times to the end of the scan").arg(ticks);
    }

    QString tickSound() {
        if (!m_sound->isActive())
            return {};
        // What the sound timer's countdown would do.
        m_f.window().cues().tick();
        if (m_sound->isActive())
            m_stuck = QStringLiteral("soundtimer still runs after its tick");
        return QStringLiteral("one tick of soundtimer");
    }

    Fixture& m_f;
    std::mt19937_64 m_rng;
    TextMaker m_text;
    zw::Timer* m_letters;
    QTimer* m_sound;
    std::array<QString, Scores::Teams> m_typedScore;
    std::array<QString, Scores::Teams> m_lastScore;
    bool m_editorWrote = false;
    // The contest put a state back during the action.
    bool m_restored = false;
    // The texts other than plain decimals the editor lately wrote in each slot, oldest first:
    // more than the steps undo keeps.
    static constexpr std::size_t typedScoresKept = 2 * Contest::KeptSteps;
    std::array<std::deque<QString>, Scores::Teams> m_typedScores;
    QString m_stuck;
    QHash<QString, qint64> m_pagesSeen;
    QMap<QString, qint64> m_failuresSeen;
    qint64 m_cuesPlayed = 0;
    qint64 m_scansEnded = 0;
    qint64 m_pointsAdded = 0;
    qint64 m_restores = 0;
};

// Drops the offscreen platform's note that the score editor cannot be raised; every other
// message goes on to Qt Test.
QtMessageHandler testMessages = nullptr;
void messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support raise()"))
        return;
    testMessages(type, context, message);
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void randomHost();
};

void TestSoak::randomHost() {
    // The suite plays one fixed contest, so that a run that fails can be told from one that
    // passes on the same code; ZENDRILO_SOAK_SEED plays others ("clock" for a new one each run).
    const QByteArray seedText = qgetenv("ZENDRILO_SOAK_SEED");
    const quint64 seed = seedText == "clock"
                             ? quint64(QDateTime::currentMSecsSinceEpoch())
                             : environmentNumber("ZENDRILO_SOAK_SEED").value_or(defaultSeed);
    const qint64 actions =
        qint64(environmentNumber("ZENDRILO_SOAK_ACTIONS").value_or(defaultActions));
    const qint64 warmUp = std::min<qint64>(20000, actions / 10);
    const QString repeat =
        QStringLiteral("ZENDRILO_SOAK_SEED=%1 ZENDRILO_SOAK_ACTIONS=%2").arg(seed).arg(actions);
    std::printf("soak: seed %llu, %lld actions; repeat with %s\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(actions),
                qPrintable(repeat));
    std::fflush(stdout);

    testMessages = qInstallMessageHandler(messages);
    History history;
    reportCrashes(seed, history);
    Fixture f;
    f.writeSampleBanks();
    f.start();
    warmUpFonts({&f.window(), &f.editor()});
    RandomHost host(f, seed);
    Watchdog watchdog(seed, history, std::chrono::seconds(120));

    QElapsedTimer clock;
    clock.start();
    qint64 rssAtWarmUp = residentBytes();
    ResidentParts partsAtWarmUp = residentParts();
    HeapParts heapAtWarmUp = heapParts();
    for (qint64 n = 1; n <= actions; ++n) {
        watchdog.progress(n);
        crashReport.action = n;
        history.add(n, host.act());
        const QString broken = host.check();
        if (!broken.isEmpty()) {
            std::printf("soak: FAILED at action %lld of seed %llu: %s\n"
                        "soak: repeat with ZENDRILO_SOAK_SEED=%llu ZENDRILO_SOAK_ACTIONS=%lld\n"
                        "soak: the last actions:\n%s",
                        static_cast<long long>(n), static_cast<unsigned long long>(seed),
                        qPrintable(broken), static_cast<unsigned long long>(seed),
                        static_cast<long long>(n), history.text().c_str());
            std::fflush(stdout);
            QFAIL(qPrintable(broken));
        }
        if (n == warmUp) {
            rssAtWarmUp = residentBytes();
            partsAtWarmUp = residentParts();
            heapAtWarmUp = heapParts();
        }
        if (n % 500000 == 0) {
            const qint64 resident = residentBytes();
            const HeapParts heap = heapParts();
            std::printf("soak: %lld actions, %.0f s, resident set %.1f MB (heap: %.1f MB in use, "
                        "%.1f MB free)\n",
                        static_cast<long long>(n), double(clock.nsecsElapsed()) / 1e9,
                        megabytes(resident), megabytes(heap.inUse), megabytes(heap.free));
            std::fflush(stdout);
        }
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const qint64 rssAtEnd = residentBytes();
    const ResidentParts partsAtEnd = residentParts();
    const HeapParts heapAtEnd = heapParts();
    std::printf("soak: %lld actions in %.1f s (%.0f actions/s)\n"
                "soak: resident set %.1f MB after %lld actions, %.1f MB at the end (%+.2f MB: "
                "anonymous %+.2f MB, pages of mapped files %+.2f MB; heap in use %+.2f MB)\n"
                "soak: %s\n",
                static_cast<long long>(actions), seconds, double(actions) / seconds,
                megabytes(rssAtWarmUp), static_cast<long long>(warmUp), megabytes(rssAtEnd),
                megabytes(rssAtEnd - rssAtWarmUp),
                megabytes(partsAtEnd.anonymous - partsAtWarmUp.anonymous),
                megabytes(partsAtEnd.fileBacked - partsAtWarmUp.fileBacked),
                megabytes(heapAtEnd.inUse - heapAtWarmUp.inUse), qPrintable(host.summary()));
    std::fflush(stdout);

    if (underAddressSanitizer) {
        std::printf("soak: memory not judged under AddressSanitizer: its quarantine keeps "
                    "freed memory resident\n");
    } else if (rssAtEnd - rssAtWarmUp >= memoryLimit) {
        std::printf("soak: FAILED: memory grew by %.2f MB; repeat with %s\n"
                    "soak: the last actions:\n%s",
                    megabytes(rssAtEnd - rssAtWarmUp), qPrintable(repeat), history.text().c_str());
        std::fflush(stdout);
        QFAIL("the resident set grew by 5 MB or more");
    }
}

int main(int argc, char** argv) {
    // A long run outlasts Qt Test's five minutes for one test function; the watchdog catches
    // a hang instead.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "604800000");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSoak test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_soak.moc"
