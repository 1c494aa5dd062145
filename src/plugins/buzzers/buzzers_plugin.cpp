/*
 * Makes the controller buzzers, starts their thread and hands the object over to the caller.
 */
#include "plugins/buzzers/buzzers_plugin.h"

#include "plugins/buzzers/buzzer_controllers.h"

std::unique_ptr<BuzzerInput> GameControllerPlugin::startBuzzers(const QStringList& teamNames) {
    auto controllers = std::make_unique<BuzzerControllers>(teamNames);
    controllers->start();
    return controllers;
}
