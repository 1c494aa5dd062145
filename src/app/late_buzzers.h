#pragma once

#include "app/buzzer_module.h"

#include <QString>
#include <memory>

// The game controllers as buzzers, loaded once the window is up from a module of their own
// (zendrilo-buzzers.so, beside the program): SDL's joystick subsystem and the controllers'
// thread start after the first frame, and do not depend on how the cues are played. Without the
// module there are no controllers; the buzzer keys still buzz.
class LateBuzzers {
public:
    LateBuzzers();
    // The controllers let go: before the sound output, whose end may end SDL as a whole.
    ~LateBuzzers();
    LateBuzzers(const LateBuzzers&) = delete;
    LateBuzzers& operator=(const LateBuzzers&) = delete;

    // Loads the module from the folder (the program's own when empty) and starts taking up the
    // controllers. Empty, or why the module could not be loaded.
    QString start(const BuzzerHooks& hooks, const QString& folder = {});
    // Whether buzzing applies now; kept until the module is loaded.
    void setBuzzing(bool buzzing);

private:
    std::unique_ptr<BuzzerInput> m_input;
    bool m_buzzing = false;
};
