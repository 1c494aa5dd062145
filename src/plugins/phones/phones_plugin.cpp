/*
 * Makes a PhoneBuzzers, starts it at once and hands its ownership to the caller.
 */
#include "plugins/phones/phones_plugin.h"

#include "plugins/phones/phone_buzzers.h"

std::unique_ptr<PhoneBuzzerInput> PhonesPlugin::startPhones(const PhoneSettings& settings) {
    auto phones = std::make_unique<PhoneBuzzers>(settings);
    phones->start();
    return phones;
}
