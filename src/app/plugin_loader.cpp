#include "app/plugin_loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPluginLoader>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

QStringList PluginLoader::programFolders() {
    QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef ZENDRILO_PLUGIN_FOLDERS
    // Where the build writes them and where an install puts them, separated by colons.
    for (const QString& folder :
         QString::fromUtf8(ZENDRILO_PLUGIN_FOLDERS).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!folders.contains(folder))
            folders << folder;
#endif
    return folders;
}

PluginLoader::PluginLoader(const QStringList& folders) : m_folders(folders) {
}

QStringList PluginLoader::places(const QString& fileName) const {
    QStringList places;
    for (const QString& folder : m_folders)
        if (const QString place = folder + QLatin1Char('/') + fileName; !places.contains(place))
            places << place;
    return places;
}

QString PluginLoader::untrusted(const QString& path) {
    if (QString problem = ownedSafely(path); !problem.isEmpty())
        return problem;
    return ownedSafely(QFileInfo(path).absolutePath());
}

QObject* PluginLoader::loadInstance(const QString& fileName, bool (*offers)(QObject*)) {
    m_error.clear();
    QStringList reasons;
    const QStringList found = places(fileName);
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QString& path = found.at(i);
        // Beside the program it is as trusted as the program itself.
        if (i > 0) {
            if (const QString problem = untrusted(path); !problem.isEmpty()) {
                reasons << problem;
                continue;
            }
        }
        QPluginLoader loader(path);
        loader.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
        QObject* instance = loader.instance();
        if (!instance) {
            // Qt's words name the file for most faults, not for one that is not there.
            const QString why = loader.errorString();
            reasons << (why.contains(path) ? why : path + QLatin1String(": ") + why);
            continue;
        }
        if (!offers(instance)) {
            reasons << QStringLiteral("%1 is not a plugin of this kind").arg(path);
            continue;
        }
        return instance;
    }
    m_error = reasons.join(QLatin1String("; "));
    return nullptr;
}
