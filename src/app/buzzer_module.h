#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// What the buzzer module reports to the program, on the receiver's thread.
struct BuzzerHooks {
    QObject* receiver = nullptr;
    // A team's buzzer pressed (1 to 4).
    std::function<void(int team)> buzzed;
    // Which controller is which team, as it changes: a line for the host.
    std::function<void(const QString& line)> said;
    // The names of teams 1 to 4, for those lines.
    QStringList teamNames;
};

// The game controllers as the program holds them; deleting it lets them go.
class BuzzerInput {
public:
    virtual ~BuzzerInput() = default;
    // Whether buzzing applies now: the controllers are then looked at without pause.
    virtual void setBuzzing(bool buzzing) = 0;
};

// The one entry of the buzzer module: takes up the game controllers in the background.
using BuzzerModuleEntry = BuzzerInput* (*)(const BuzzerHooks& hooks);
inline constexpr char BuzzerModuleEntryName[] = "zendriloStartBuzzers";
