/*
 * Loads the controllers' module on request and keeps the latest buzzing state, so that setBuzzing
 * may come before or after start.
 */
#include "app/late_buzzers.h"

#include "app/module_loader.h"

#include <QCoreApplication>

LateBuzzers::LateBuzzers() = default;

// The module stays loaded to the end: SDL's threads run from it.
LateBuzzers::~LateBuzzers() = default;

QString LateBuzzers::start(const BuzzerHooks& hooks, const QString& folder) {
    // Already started: a repeated call changes nothing, ignores its hooks and folder, and reports
    // success.
    if (m_input)
        return {};
    const QString module = (folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder) +
                           QStringLiteral("/zendrilo-buzzers.so");
    ModuleLoader loader;
    const auto startBuzzers = loader.entry<BuzzerModuleEntry>(module, BuzzerModuleEntryName);
    if (!startBuzzers)
        return loader.error();
    m_input.reset(startBuzzers(hooks));
    // Catches the new input up with whatever setBuzzing recorded before it existed; false if never
    // called.
    m_input->setBuzzing(m_buzzing);
    return {};
}

void LateBuzzers::setBuzzing(bool buzzing) {
    m_buzzing = buzzing;
    if (m_input)
        m_input->setBuzzing(buzzing);
}
