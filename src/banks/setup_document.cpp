/*
 * Keeps the file's bytes apart from a list of pending changes and merges the two when bytes() is
 * called. ofBytes() parses the bytes into a setup and a table of values; setValue() adds to the
 * list, value() looks there before the table, and setup() parses the merged result. After a save,
 * markSaved() starts again from the written bytes with an empty list. A refused document takes no
 * changes.
 */
#include "banks/setup_document.h"

#include "banks/banks.h"
#include "base/failure.h"

#include <QFileInfo>

namespace {

// The lines of the bytes, each with its own line end.
QList<QByteArray> linesWithEnds(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        // A last line without a line feed runs to the end of the bytes: "a\nb" gives "a\n" and
        // "b", and joining the pieces gives the input back.
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines << bytes.mid(from, next - from);
        from = next;
    }
    return lines;
}

} // namespace

SetupDocument SetupDocument::open(const QString& path) {
    SetupDocument document;
    const FileKind kind = fileKind(path);
    // A missing file leaves the default document: editable, with no bytes and the built-in setup.
    if (kind == FileKind::Missing)
        return document;
    // The extra byte lets an oversized file arrive longer than MaxFileSize, not cut to a length
    // that would pass.
    const std::optional<RegularFile> file = readRegularFile(path, ContestSetup::MaxFileSize + 1);
    if (!file) {
        document.m_state = State::Refused;
        document.m_problem =
            QStringLiteral("%1 não é um arquivo que se possa ler: o programa usa o seu próprio "
                           "concurso")
                .arg(QFileInfo(path).fileName());
        return document;
    }
    document = ofBytes(file->bytes);
    if (document.m_state == State::Refused)
        document.m_problem.replace(QStringLiteral("concurso.ini (editor)"),
                                   QFileInfo(path).fileName());
    return document;
}

SetupDocument SetupDocument::ofBytes(const QByteArray& bytes) {
    SetupDocument document;
    // Stored before parsing, so a refused document still has its bytes to show.
    document.m_onDisk = bytes;
    try {
        document.m_read = ContestSetup::fromBytes(bytes, QStringLiteral("concurso.ini (editor)"));
        document.m_values = setupValues(bytes);
        document.m_state = State::Loaded;
    } catch (const Failure& failure) {
        document.m_state = State::Refused;
        document.m_problem = failure.message();
    }
    return document;
}

ContestSetup SetupDocument::setup() const {
    if (m_changes.isEmpty() || !editable())
        return m_read;
    try {
        return ContestSetup::fromBytes(bytes(), QStringLiteral("concurso.ini"));
    } catch (const Failure&) {
        // Changes that make the file unreadable fall back to the setup read without them.
        return m_read;
    }
}

std::optional<QString> SetupDocument::value(const QString& group, const QString& key) const {
    for (const Change& change : m_changes)
        if (change.group == group && change.key == key)
            return change.value;
    return fileValue(group, key);
}

std::optional<QString> SetupDocument::fileValue(const QString& group, const QString& key) const {
    const auto it = m_values.constFind(group + QLatin1Char('/') + key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void SetupDocument::setValue(const QString& group, const QString& key, const QString& value) {
    if (!editable())
        throw Failure(m_problem);
    // Drops the earlier change to the same key, so the list holds at most one per key, in the
    // order last set.
    for (qsizetype i = 0; i < m_changes.size(); ++i)
        if (m_changes[i].group == group && m_changes[i].key == key) {
            m_changes.removeAt(i);
            break;
        }
    m_changes.append({group, key, value});
}

QString SetupDocument::written(const QString& value) {
    QString text = value;
    // Backslashes go first; otherwise those added before the quotes would be doubled too.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray SetupDocument::bytes() const {
    if (m_changes.isEmpty() || !editable())
        return m_onDisk;
    QList<QByteArray> lines = linesWithEnds(m_onDisk);
    const QByteArray end = m_onDisk.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    if (!lines.isEmpty() && !lines.back().endsWith('\n'))
        lines.back() += end;
    const SetupSyntax syntax = setupSyntax(m_onDisk);
    for (const Change& change : m_changes) {
        const QByteArray line = change.key.toUtf8() + '=' + written(change.value).toUtf8() + end;
        // The line the program reads the key from is the last one that gives it.
        int at = -1;
        for (const SetupEntry& entry : syntax.entries)
            if (entry.group == change.group && entry.key == change.key)
                at = entry.line - 1;
        // Replacing a line in place moves no other, so the places in syntax still hold for the
        // next change.
        if (at >= 0) {
            // Unchanged when the file already says so.
            if (fileValue(change.group, change.key) != change.value)
                lines[at] = line;
            continue;
        }
        // The end of the group's last stretch, else a new group at the end.
        int groupEnd = -1;
        for (int g = 0; g < syntax.groups.size(); ++g) {
            if (syntax.groups[g] != change.group)
                continue;
            groupEnd =
                g + 1 < syntax.groupLines.size() ? syntax.groupLines[g + 1] - 1 : int(lines.size());
            // Before the blank lines that end the stretch.
            while (groupEnd > syntax.groupLines[g] && lines[groupEnd - 1].trimmed().isEmpty())
                --groupEnd;
        }
        if (groupEnd >= 0) {
            lines.insert(groupEnd, line);
        } else {
            if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
                lines << end;
            lines << '[' + change.group.toUtf8() + ']' + end << line;
        }
        // The lines below moved: read their places again.
        QByteArray joined;
        for (const QByteArray& l : lines)
            joined += l;
        // The joined bytes already hold this change and those before it, so only the later ones go
        // on to the new document. Each such call has fewer changes left, which ends the recursion.
        SetupDocument moved = ofBytes(joined);
        QList<Change> rest;
        bool after = false;
        for (const Change& c : m_changes) {
            if (after)
                rest << c;
            after = after || (&c == &change);
        }
        moved.m_changes = rest;
        return moved.bytes();
    }
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l;
    return out;
}

void SetupDocument::markSaved(const QByteArray& bytes) {
    *this = ofBytes(bytes);
}
