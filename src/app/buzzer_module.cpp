// The buzzer module: the game controllers through SDL, loaded by the program once its window is
// up.
#include "app/buzzer_module.h"
#include "app/buzzer_controllers.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT BuzzerInput* zendriloStartBuzzers(const BuzzerHooks& hooks) {
    auto* controllers = new BuzzerControllers(hooks);
    controllers->start();
    return controllers;
}

// The entry's type is the one the program calls it through.
static_assert(std::is_same_v<decltype(&zendriloStartBuzzers), BuzzerModuleEntry>);
