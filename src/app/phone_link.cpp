#include "app/phone_link.h"

#include "app/app_log.h"
#include "app/main_window.h"
#include "app/plugin_loader.h"
#include "journal/journal_location.h"
#include "views/score_panel.h"

#include <QFile>

namespace {

// The teams' colours on their phones' buttons.
const char* const teamColours[] = {"#1e6fd9", "#d96a00", "#23914a", "#8e44ad"};

} // namespace

QString PhoneLink::tokensPath(const QString& contestFolder) {
    return journalPath(contestFolder) + QStringLiteral(".phones");
}

PhoneLink::PhoneLink(MainWindow& window, const CommandLine::Phones& asked)
    : m_window(window), m_asked(asked) {
}

PhoneLink::~PhoneLink() {
    m_window.buzzHold().setHold({});
}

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
    for (int team = 1; team <= Scores::Teams; ++team) {
        settings.teamNames << Scores::teamName(team);
        settings.teamColours << QString::fromLatin1(teamColours[team - 1]);
        QFile picture(ScorePanel::teamPicturePath(team));
        settings.teamPictures << (picture.open(QIODevice::ReadOnly) ? picture.readAll()
                                                                    : QByteArray());
    }
    m_input = plugin->startPhones(settings);
    connect(m_input.get(), &BuzzerInput::buzzed, &m_window, [this](int team, qint64 pressedAtNs) {
        m_window.buzz(team, pressedAtNs, BuzzSource::Phone);
    });
    connect(m_input.get(), &BuzzerInput::said, this,
            [](const QString& line) { qCInfo(appLog, "%s", qPrintable(line)); });
    connect(m_input.get(), &PhoneBuzzerInput::listening, this, [this](const QStringList& all) {
        m_addresses = all;
        emit changed();
    });
    connect(m_input.get(), &PhoneBuzzerInput::phonesChanged, this, [this](const QList<int>& n) {
        m_phones = n;
        emit changed();
    });
    connect(&m_window.contest().buzzLock(), &BuzzLock::changed, this, &PhoneLink::sendState);
    // Every buzzer's press waits as long as a phone's earlier one may still arrive.
    m_window.buzzHold().setHold([input = m_input.get()] { return input->holdNs(); });
    sendState();
}

void PhoneLink::sendState() {
    if (!m_input)
        return;
    const BuzzLock& lock = m_window.contest().buzzLock();
    PhoneBuzzState state;
    state.applies = lock.applies();
    state.turn = lock.turn() ? lock.turn() : lock.first();
    for (int team = 1; team <= Scores::Teams; ++team) {
        if (lock.mayBuzz(team))
            state.mayBuzz |= quint8(1u << (team - 1));
        if (lock.answered(team))
            state.answered |= quint8(1u << (team - 1));
    }
    m_input->setBuzzState(state);
}
