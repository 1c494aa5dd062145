#pragma once

#include <QString>

// A module of the program's own (the sound output, the game controllers), loaded once the
// window is up and kept loaded to the end: the threads and handlers of the libraries it brings
// run from it. Its symbols stay its own, so that nothing it brings can stand in for the
// program's, and all of them are resolved as it loads, so that a damaged module is refused at
// once instead of failing in the middle of a show.
class ModuleLoader {
public:
    // The module's entry `name` as an Entry, or null with why in error().
    template <class Entry> Entry entry(const QString& path, const char* name) {
        return reinterpret_cast<Entry>(resolve(path, name));
    }
    QString error() const { return m_error; }

private:
    QFunctionPointer resolve(const QString& path, const char* name);

    QString m_error;
};
