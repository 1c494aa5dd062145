#pragma once

#include "contest/devices.h"

#include <QObject>

// The buzzer plugin (zendrilo-buzzers.so): the game controllers through SDL, loaded by the
// program once its window is up.
class GameControllerPlugin : public QObject, public BuzzerPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZENDRILO_BUZZER_PLUGIN_IID)
    Q_INTERFACES(BuzzerPlugin)
public:
    std::unique_ptr<BuzzerInput> startBuzzers(const QStringList& teamNames) override;
};
