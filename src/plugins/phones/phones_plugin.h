#pragma once

#include "contest/devices.h"

#include <QObject>

// The phones plugin (zendrilo-phones.so): phones on the room's network as buzzers, loaded by
// the program once its window is up when it was started with --phones.
class PhonesPlugin : public QObject, public PhonePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZENDRILO_PHONE_PLUGIN_IID)
    Q_INTERFACES(PhonePlugin)
public:
    std::unique_ptr<PhoneBuzzerInput> startPhones(const PhoneSettings& settings) override;
};
