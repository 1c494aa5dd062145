#include "app/late_buzzers.h"

#include <QCoreApplication>
#include <QFile>
#include <dlfcn.h>

LateBuzzers::LateBuzzers() = default;

// The module stays loaded to the end: SDL's threads run from it.
LateBuzzers::~LateBuzzers() = default;

QString LateBuzzers::start(const BuzzerHooks& hooks, const QString& folder) {
    if (m_input)
        return {};
    const QString module = (folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder) +
                           QStringLiteral("/zendrilo-buzzers.so");
    // Its own symbols stay its own: nothing it brings can stand in for the program's.
    void* handle = dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return QString::fromLocal8Bit(dlerror());
    const auto startBuzzers =
        reinterpret_cast<BuzzerModuleEntry>(dlsym(handle, BuzzerModuleEntryName));
    if (!startBuzzers)
        return QStringLiteral("%1 has no %2").arg(module, QLatin1String(BuzzerModuleEntryName));
    m_input.reset(startBuzzers(hooks));
    m_input->setBuzzing(m_buzzing);
    return {};
}

void LateBuzzers::setBuzzing(bool buzzing) {
    m_buzzing = buzzing;
    if (m_input)
        m_input->setBuzzing(buzzing);
}
