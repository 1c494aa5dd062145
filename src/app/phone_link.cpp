/*
 * Joins phone buzzers to the contest and shows the state of the buzzers on a join sheet that F2
 * opens and closes. start() loads the phone plugin; from then on a phone's press goes to the
 * window with its own press time, and each change of the buzz lock goes back to the phones through
 * sendState(). Addresses, phone counts, controllers and round trips are kept in members as they
 * arrive, because the sheet is made only when first opened and is then filled from them. When the
 * plugin does not load, the sheet still works for keys and controllers.
 */
#include "app/phone_link.h"

#include "app/app_log.h"
#include "app/buzzer_keys.h"
#include "app/main_window.h"
#include "app/plugin_loader.h"
#include "journal/journal_location.h"
#include "report/team_colours.h"
#include "views/audience_screen.h"
#include "views/join_sheet.h"
#include "views/score_panel.h"
#include "views/team_artwork.h"
#include "widgets/window_frame.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <algorithm>
#include <utility>

// The journal's path with a suffix, so the tokens lie beside the journal of the same contest
// folder.
QString PhoneLink::tokensPath(const QString& contestFolder) {
    return journalPath(contestFolder) + QStringLiteral(".phones");
}

PhoneLink::PhoneLink(MainWindow& window, const CommandLine::Phones& asked)
    : m_window(window), m_asked(asked) {
    // F2 on the host's window or on the sheet, wherever the focus is in them, as the buzzer
    // keys are taken.
    qApp->installEventFilter(this);
    // The signal comes when the controllers' plugin is loaded, so this object has to exist by then
    // to hear of them.
    connect(&m_window, &MainWindow::buzzersStarted, this, &PhoneLink::checkControllers);
    // One timer per team, at index team - 1. A press starts it and the release stops it; running
    // out means the button has been down for StuckMs, and the sheet then marks it.
    for (int team = 1; team <= Scores::Teams; ++team) {
        QTimer& held = m_buttonHeld[std::size_t(team - 1)];
        held.setSingleShot(true);
        held.setInterval(BuzzerKeys::StuckMs);
        connect(&held, &QTimer::timeout, this, [this, team] {
            m_buttonStuck[std::size_t(team - 1)] = true;
            listDevices();
        });
    }
}

// A controller's press only lights the team on the sheet and times the button here; nothing in
// this method passes it to the contest.
void PhoneLink::checkControllers(BuzzerInput* input) {
    connect(input, &BuzzerInput::devicesChanged, this, [this](const QList<QStringList>& all) {
        m_controllers = all;
        listDevices();
    });
    connect(input, &BuzzerInput::buzzed, this, [this](int team) {
        if (m_sheet)
            m_sheet->light(team);
        // Starting a running timer restarts it, so the time counts from the latest press.
        m_buttonHeld[std::size_t(team - 1)].start();
    });
    connect(input, &BuzzerInput::released, this, [this](int team) {
        const auto slot = std::size_t(team - 1);
        m_buttonHeld[slot].stop();
        // The flag is cleared in any case, but the list is redrawn only if the button had been
        // marked.
        if (std::exchange(m_buttonStuck[slot], false))
            listDevices();
    });
}

PhoneLink::~PhoneLink() {
    // The hold's function keeps a bare pointer to the phone input, so it is taken away before the
    // members go. The window must outlive this object.
    m_window.buzzHold().setHold({});
    // The sheet's own teardown sends events (its window's close): they no longer come here.
    qApp->removeEventFilter(this);
    delete m_sheet.data();
}

void PhoneLink::toggleSheet() {
    if (m_sheet && m_sheet->isVisible()) {
        m_sheet->hide();
        return;
    }
    AudienceScreen* audience = m_window.audienceScreen();
    const bool onAudience = audience && audience->isVisible();
    // The sheet covers the audience screen while that is visible and is a window of its own
    // otherwise. When the wanted parent differs from the present one, a new sheet is made;
    // otherwise the hidden one is shown again.
    if (!m_sheet || (m_sheet->parentWidget() != (onAudience ? audience : nullptr))) {
        delete m_sheet;
        m_sheet = new JoinSheet(onAudience ? audience : nullptr);
        if (m_keys)
            m_keys->seeKeysIn(m_sheet);
        if (onAudience)
            audience->installEventFilter(this);
        m_sheet->setAddresses(m_addresses);
        m_sheet->setPhones(m_phones);
        m_sheet->setLine(m_marginNote);
        listDevices();
    }
    if (onAudience)
        m_sheet->setGeometry(audience->rect());
    m_sheet->show();
    m_sheet->raise();
}

bool PhoneLink::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier && widget &&
            (widget->window() == &m_window || (m_sheet && widget->window() == m_sheet))) {
            // A held F2 repeats: the repeats are swallowed too, but do not make the sheet flicker
            // open and shut.
            if (!key->isAutoRepeat())
                toggleSheet();
            return true;
        }
    }
    // The type first: the sheet is not looked at for the events of its own teardown.
    if (event->type() == QEvent::Resize && m_sheet && watched == m_sheet->parentWidget())
        m_sheet->setGeometry(m_sheet->parentWidget()->rect());
    return QObject::eventFilter(watched, event);
}

void PhoneLink::setBuzzerKeys(BuzzerKeys* keys) {
    m_keys = keys;
    connect(keys, &BuzzerKeys::pressed, this, [this](int team) {
        if (m_sheet)
            m_sheet->light(team);
    });
    connect(keys, &BuzzerKeys::stuckChanged, this, &PhoneLink::listDevices);
    listDevices();
}

// Meant to run once: a second call would connect the lock's signals again.
void PhoneLink::start() {
    PluginLoader loader;
    auto* plugin = loader.load<PhonePlugin>(QStringLiteral("zendrilo-phones.so"));
    if (!plugin) {
        qCWarning(appLog, "Zendrilo: no phones as buzzers: %s", qPrintable(loader.error()));
        return;
    }
    PhoneSettings settings;
    settings.address = m_asked.address;
    settings.port = m_asked.port;
    settings.tokensPath = tokensPath(m_window.folder());
    // The three lists are filled in team order, so index 0 is team 1 in each.
    for (int team = 1; team <= Scores::Teams; ++team) {
        settings.teamNames << Scores::teamName(team);
        settings.teamColours << team_colours::of(team).name();
        // The team as the score panel shows it: the folder's picture, or the card of a team
        // it names.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        TeamArtwork::teamPicture(team, QSize(306, 178)).save(&buffer, "JPEG", 90);
        settings.teamPictures << jpeg;
    }
    m_input = plugin->startPhones(settings);
    connect(m_input.get(), &BuzzerInput::buzzed, &m_window, [this](int team, qint64 pressedAtNs) {
        m_window.buzz(team, pressedAtNs, BuzzSource::Phone);
    });
    connect(m_input.get(), &BuzzerInput::said, this,
            [](const QString& line) { qCInfo(appLog, "%s", qPrintable(line)); });
    connect(m_input.get(), &PhoneBuzzerInput::listening, this, [this](const QStringList& all) {
        // Stored before the sheet is told, so that a sheet made later shows it too.
        m_addresses = all;
        if (m_sheet)
            m_sheet->setAddresses(all);
        emit changed();
    });
    connect(m_input.get(), &PhoneBuzzerInput::phonesChanged, this, [this](const QList<int>& n) {
        m_phones = n;
        if (m_sheet)
            m_sheet->setPhones(n);
        emit changed();
    });
    connect(m_input.get(), &PhoneBuzzerInput::roundTrips, this,
            [this](const QList<QList<int>>& trips) {
                m_roundTrips = trips;
                listDevices();
            });
    connect(m_input.get(), &PhoneBuzzerInput::tried, this, [this](int team) {
        if (m_sheet)
            m_sheet->light(team);
    });
    connect(&m_window.contest().buzzLock(), &BuzzLock::changed, this, &PhoneLink::sendState);
    connect(&m_window.contest().buzzLock(), &BuzzLock::changed, this, &PhoneLink::showMargin);
    connect(&m_window.contest().buzzLock(), &BuzzLock::raced, this, &PhoneLink::raced);
    // Every buzzer's press waits as long as a phone's earlier one may still arrive.
    m_window.buzzHold().setHold([input = m_input.get()] { return input->holdNs(); });
    // The lock's signal tells only of later changes, so the present state is sent once here.
    sendState();
}

void PhoneLink::sendState() {
    if (!m_input)
        return;
    const BuzzLock& lock = m_window.contest().buzzLock();
    PhoneBuzzState state;
    state.applies = lock.applies();
    // Whoever has the turn, or the first to buzz when nobody has it.
    state.turn = lock.turn() ? lock.turn() : lock.first();
    for (int team = 1; team <= Scores::Teams; ++team) {
        // One bit per team from the lowest: teams 1 and 3 give 1 + 4 = 5.
        if (lock.mayBuzz(team))
            state.mayBuzz |= quint8(1u << (team - 1));
        if (lock.answered(team))
            state.answered |= quint8(1u << (team - 1));
    }
    const qint64 margin = lock.marginNs();
    // The margin goes out only while the race's winner has the turn. 2,500,000 ns become 2500 µs,
    // and anything over a second is sent as 1,000,000.
    if (state.turn != 0 && state.turn == lock.raceWinner() && margin >= 0)
        state.marginUs = int(std::min<qint64>(margin / 1000, 1'000'000));
    m_input->setBuzzState(state);
}

QString PhoneLink::marginText(int team, qint64 marginNs) {
    // Rounded to whole milliseconds: 12,600,000 ns reads as 13 ms, 400,000 ns as 0 ms.
    return QStringLiteral("%1 foi primeiro, %2 ms antes")
        .arg(Scores::teamName(team))
        .arg(qRound(marginNs / 1e6));
}

void PhoneLink::showMargin() {
    const BuzzLock& lock = m_window.contest().buzzLock();
    const qint64 margin = lock.marginNs();
    // Without a measured race the last note stays in the title.
    if (lock.raceWinner() == 0 || margin < 0)
        return;
    const QString note = marginText(lock.raceWinner(), margin);
    if (note == m_marginNote)
        return;
    // In the window's title, which covers nothing of the contest; one race's at a time.
    if (!m_marginNote.isEmpty())
        zw::removeTitleNote(m_window, m_marginNote);
    // Replaced only after the old note is removed, since the removal finds it by its text.
    m_marginNote = note;
    zw::addTitleNote(m_window, note);
    if (m_sheet)
        m_sheet->setLine(note);
}

void PhoneLink::raced(const EveningEntry& race) {
    const auto winner = std::find_if(race.presses.begin(), race.presses.end(),
                                     [](const EveningEntry::Press& p) { return p.won; });
    if (winner == race.presses.end())
        return;
    const EveningEntry::Press* next = nullptr;
    // Finds the nearest press at or after the winner's, within the window. With the winner at 100
    // ms and others at 90, 130 and 112, it passes over 90 and settles on 112, logged as 12.0 ms.
    // The cast keeps the product in 64 bits.
    for (const EveningEntry::Press& press : race.presses)
        if (&press != &*winner && press.pressedAtNs >= winner->pressedAtNs &&
            press.pressedAtNs - winner->pressedAtNs <= qint64(BuzzLock::MarginWindowMs) * 1000000 &&
            (!next || press.pressedAtNs < next->pressedAtNs))
            next = &press;
    if (!next) {
        qCInfo(appLog, "Zendrilo: %s (%s) first, alone", qPrintable(Scores::teamName(winner->team)),
               qPrintable(buzzSourceName(winner->source)));
        return;
    }
    qCInfo(appLog, "Zendrilo: %s (%s) first, %.1f ms before %s (%s)",
           qPrintable(Scores::teamName(winner->team)), qPrintable(buzzSourceName(winner->source)),
           (next->pressedAtNs - winner->pressedAtNs) / 1e6,
           qPrintable(Scores::teamName(next->team)), qPrintable(buzzSourceName(next->source)));
}

void PhoneLink::listDevices() {
    // Nothing is lost without a sheet: toggleSheet() calls this again for a new one.
    if (!m_sheet)
        return;
    for (int team = 1; team <= Scores::Teams; ++team) {
        QStringList lines;
        if (m_keys)
            lines << m_keys->deviceLine(team);
        // value() gives an empty list for a team not reported yet. The stuck mark is kept per
        // team, so it appears on each of that team's controllers.
        for (const QString& controller : m_controllers.value(team - 1))
            lines << (m_buttonStuck[std::size_t(team - 1)]
                          ? controller + QStringLiteral(" — tecla presa?")
                          : controller);
        for (const int ms : m_roundTrips.value(team - 1))
            lines << QStringLiteral("celular: %1 ms").arg(ms);
        m_sheet->setDevices(team, lines);
    }
}
