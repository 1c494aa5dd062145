#include "app/late_sound_output.h"

#include "app/sound_module.h"

#include <QCoreApplication>
#include <QFile>
#include <dlfcn.h>

LateSoundOutput::LateSoundOutput() = default;

// The module stays loaded to the end: SDL's threads and handlers run from it.
LateSoundOutput::~LateSoundOutput() = default;

QString LateSoundOutput::start(const QStringList& cues) {
    if (m_output)
        return {};
    const QString module =
        QCoreApplication::applicationDirPath() + QStringLiteral("/zendrilo-sound.so");
    // Its own symbols stay its own: nothing it brings can stand in for the program's.
    void* handle = dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return QString::fromLocal8Bit(dlerror());
    const auto startOutput =
        reinterpret_cast<SoundModuleEntry>(dlsym(handle, SoundModuleEntryName));
    if (!startOutput)
        return QStringLiteral("%1 has no %2").arg(module, QLatin1String(SoundModuleEntryName));
    m_output.reset(startOutput(cues));
    return {};
}

void LateSoundOutput::play(const QString& path) {
    if (m_output)
        m_output->play(path);
}
