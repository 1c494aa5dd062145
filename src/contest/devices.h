#pragma once

#include "audio/cue.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtPlugin>
#include <chrono>
#include <functional>
#include <memory>

// The devices the contest plays on and hears from, each behind one small interface; the program
// loads their backends as plugins once its window is up (app/plugin_loader.h).

// Where the cues are heard. play() returns at once, plays the cue's file as it is in the
// contest's folder at that moment, cuts off what is still playing, and plays the default sound
// when the file cannot be played; it never fails.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(Cue cue) = 0;
};

// Now on the steady clock, in nanoseconds: what a buzz's moment is told in.
inline qint64 steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The teams' buzzers of one kind (game controllers, phones): what they do reaches the thread
// this object lives on, as signals.
class BuzzerInput : public QObject {
    Q_OBJECT
public:
    static constexpr int Teams = 4;

    using QObject::QObject;
    // Whether buzzing applies now: the devices are then looked at without pause.
    virtual void setBuzzing(bool buzzing) = 0;

signals:
    // Team 1 to 4 pressed, at that moment of the steady clock (nanoseconds): the press's own
    // moment as finely as the device tells it, not when it was read. Presses read together are
    // emitted earliest first.
    void buzzed(int team, qint64 pressedAtNs);
    // A line for the host: which device is which team, as it changes.
    void said(const QString& line);
    // Each team's devices by name, as they are plugged in and out: for the buzzer check.
    void devicesChanged(const QList<QStringList>& perTeam);
    // A button of the team's let go again, after its buzzed().
    void released(int team);
};

// A plugin of sound output: the cues of the contest folder (ending with the path separator)
// decoded ahead, the sound device opened in the background. `bell` is the last resort, called on
// the caller's thread where not even the default sound reaches a sound server.
class SoundPlugin {
public:
    virtual ~SoundPlugin() = default;
    virtual std::unique_ptr<SoundOutput> startSoundOutput(const QString& folder,
                                                          std::function<void()> bell) = 0;
};

// A plugin of buzzers: takes up its devices in the background; teamNames are those of teams 1
// to 4, for the host's lines.
class BuzzerPlugin {
public:
    virtual ~BuzzerPlugin() = default;
    virtual std::unique_ptr<BuzzerInput> startBuzzers(const QStringList& teamNames) = 0;
};

// Where the phones' server listens and keeps its join tokens: the options of --phones.
struct PhoneSettings {
    // One address to listen on alone (its join addresses hold it); empty for every address of
    // the machine and loopback.
    QString address;
    // The port asked for; 0 for a free one. When it is in use (and no address was given), the
    // next free of the following ten is taken.
    quint16 port = 8765;
    // The teams' join tokens are kept here (mode 0600), so that a contest taken up again keeps
    // its join addresses.
    QString tokensPath;
    // Teams 1 to 4: their names and colours (#rrggbb), as the page shows them.
    QStringList teamNames;
    QStringList teamColours;
    // Teams 1 to 4's pictures as JPEG files' bytes (an empty one: no picture).
    QList<QByteArray> teamPictures;
};

// What a team's phones show of buzzing: sent to them as it changes.
struct PhoneBuzzState {
    bool applies = false; // a question or a puzzle on show
    int turn = 0;         // the team that buzzed first and answers (or shown first), 0 for none
    quint8 mayBuzz = 0;   // teams whose buzz would count now, bit 0 for team 1
    quint8 answered = 0;  // teams that answered wrong and buzz no more on this question
    int marginUs = -1;    // the winner's lead over the next press, -1 when none came
};

// The teams' phones as buzzers: a server on the room's network, a join address per team.
class PhoneBuzzerInput : public BuzzerInput {
    Q_OBJECT
public:
    using BuzzerInput::BuzzerInput;
    virtual void setBuzzState(const PhoneBuzzState& state) = 0;
    // How long a press made now on a phone connected now may take to reach the program (ns):
    // the phones' recent worst one-way delay, at most 150 ms; 0 with no phone. Any thread.
    virtual qint64 holdNs() const = 0;

signals:
    // The join addresses of teams 1 to 4, once the server listens.
    void listening(const QStringList& joinAddresses);
    // How many phones each team has now.
    void phonesChanged(const QList<int>& perTeam);
    // Each team's phones' last round trips (ms), every second.
    void roundTrips(const QList<QList<int>>& perTeamMs);
    // A team's phone was pressed, whether or not buzzing applies: for the buzzer check.
    void tried(int team);
};

// A plugin of phones as buzzers.
class PhonePlugin {
public:
    virtual ~PhonePlugin() = default;
    virtual std::unique_ptr<PhoneBuzzerInput> startPhones(const PhoneSettings& settings) = 0;
};

// The interfaces' ids carry their version: a plugin built for another is refused.
#define ZENDRILO_SOUND_PLUGIN_IID "io.github.zendrilo.SoundPlugin/1"
#define ZENDRILO_BUZZER_PLUGIN_IID "io.github.zendrilo.BuzzerPlugin/1"
#define ZENDRILO_PHONE_PLUGIN_IID "io.github.zendrilo.PhonePlugin/1"
Q_DECLARE_INTERFACE(SoundPlugin, ZENDRILO_SOUND_PLUGIN_IID)
Q_DECLARE_INTERFACE(BuzzerPlugin, ZENDRILO_BUZZER_PLUGIN_IID)
Q_DECLARE_INTERFACE(PhonePlugin, ZENDRILO_PHONE_PLUGIN_IID)
