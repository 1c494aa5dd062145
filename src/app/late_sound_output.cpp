#include "app/late_sound_output.h"

#include "app/module_loader.h"
#include "app/sound_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ModuleName = QStringLiteral("zendrilo-sound.so");

// Owned by the user or the system, and writable by nobody else.
QString ownedSafely(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {}; // not there: loading it says so
    if (status.st_uid != 0 && status.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("%1 can be changed by other users").arg(path);
    return {};
}

} // namespace

LateSoundOutput::LateSoundOutput() = default;

// The module stays loaded to the end: SDL's threads and handlers run from it.
LateSoundOutput::~LateSoundOutput() = default;

QStringList LateSoundOutput::modulePlaces() {
    QStringList places{QCoreApplication::applicationDirPath() + QLatin1Char('/') + ModuleName};
#ifdef ZENDRILO_SOUND_MODULE_PLACES
    // Where the build writes it and where an install puts it, separated by colons.
    for (const QString& place : QString::fromUtf8(ZENDRILO_SOUND_MODULE_PLACES)
                                    .split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!places.contains(place))
            places << place;
#endif
    return places;
}

QString LateSoundOutput::untrusted(const QString& module) {
    if (QString problem = ownedSafely(module); !problem.isEmpty())
        return problem;
    return ownedSafely(QFileInfo(module).absolutePath());
}

QString LateSoundOutput::start(const QStringList& cues) {
    if (m_output)
        return {};
    QStringList reasons;
    const QStringList places = modulePlaces();
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QString& module = places.at(i);
        // Beside the program it is as trusted as the program itself.
        if (i > 0) {
            if (const QString problem = untrusted(module); !problem.isEmpty()) {
                reasons << problem;
                continue;
            }
        }
        ModuleLoader loader;
        const auto startOutput = loader.entry<SoundModuleEntry>(module, SoundModuleEntryName);
        if (!startOutput) {
            reasons << loader.error();
            continue;
        }
        m_output.reset(startOutput(cues));
        return {};
    }
    return reasons.join(QLatin1String("; "));
}

void LateSoundOutput::play(const QString& path) {
    if (m_output)
        m_output->play(path);
}
