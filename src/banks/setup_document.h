#pragma once

#include "banks/contest_setup.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The contest's own file, concurso.ini, as the editor edits it: the bytes the file held when
// it was opened and the values changed since. A save writes the file's bytes back as they were
// but the lines of the keys the author changed (each then written as QSettings writes a quoted
// value), a key the file lacked added at the end of its group (the group added at the end of
// the file when it has none). Comments, blank lines, spacing, keys the program does not know
// and the line ends stay byte for byte.
class SetupDocument {
public:
    enum class State {
        Missing, // no file: every value is the program's own
        Loaded,
        Refused, // the program would not read it: it is shown, never written
    };

    // The file at path; never fails.
    static SetupDocument open(const QString& path);
    // A document of these bytes (no file behind them).
    static SetupDocument ofBytes(const QByteArray& bytes);

    State state() const { return m_state; }
    // Why the program refuses the file.
    QString problem() const { return m_problem; }
    bool editable() const { return m_state != State::Refused; }

    // What the contest is with the author's changes, over the program's own.
    ContestSetup setup() const;
    // The key's value as the file (with the author's changes) gives it; nothing when it has
    // none.
    std::optional<QString> value(const QString& group, const QString& key) const;
    // The author's value for group/key; setting the file's own value back makes it unchanged.
    void setValue(const QString& group, const QString& key, const QString& value);

    // The bytes a save writes.
    QByteArray bytes() const;
    const QByteArray& onDisk() const { return m_onDisk; }
    void markSaved(const QByteArray& bytes);

    // How a value is written: in quotes, with \ and " escaped, as QSettings reads it back.
    static QString written(const QString& value);

private:
    std::optional<QString> fileValue(const QString& group, const QString& key) const;

    struct Change {
        QString group;
        QString key;
        QString value;
    };
    State m_state = State::Missing;
    QString m_problem;
    QByteArray m_onDisk;
    ContestSetup m_read = ContestSetup::builtIn();
    QList<Change> m_changes;
    // The file's values by "group/key", as the program reads them.
    QHash<QString, QString> m_values;
};
