#pragma once

#include <QString>
#include <QStringList>

class QObject;

// The device plugins (zendrilo-sound.so, zendrilo-buzzers.so), loaded once the window is up and
// kept loaded to the end: the threads and handlers of the libraries they bring run from them.
// One search list and one ownership check for every plugin: beside the program first, as
// trusted as the program itself; then where the build wrote it and where it is installed, each
// refused when it, or its folder, can be changed by someone other than the user and the system
// (it would run as the user). Qt refuses a plugin built for another Qt, and one that does not
// offer the interface asked for (its id carries its version) is refused here. Every symbol is
// resolved as it loads, so that a damaged plugin is refused at once instead of failing in the
// middle of a show, and its symbols stay its own.
class PluginLoader {
public:
    // The program's folders, in order: its own, then those fixed at build time.
    static QStringList programFolders();
    // Why a plugin in a place fixed at build time may not be loaded; empty when it may.
    static QString untrusted(const QString& path);

    // folders: where the plugins are looked for, in order; the first is the program's own.
    explicit PluginLoader(const QStringList& folders = programFolders());

    // The places a plugin of that file name is looked for, in order.
    QStringList places(const QString& fileName) const;
    // The first plugin of that file name that loads and offers Interface (its instance, owned
    // by Qt's loader and kept to the end), or null with why in error().
    template <class Interface> Interface* load(const QString& fileName) {
        QObject* instance = loadInstance(
            fileName, [](QObject* plugin) { return qobject_cast<Interface*>(plugin) != nullptr; });
        return instance ? qobject_cast<Interface*>(instance) : nullptr;
    }
    QString error() const { return m_error; }

private:
    QObject* loadInstance(const QString& fileName, bool (*offers)(QObject*));

    QStringList m_folders;
    QString m_error;
};
