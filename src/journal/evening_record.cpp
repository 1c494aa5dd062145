/*
 * Makes the bytes of the evening's record, reads them back, and names, lists and prunes the record
 * files. Reading goes from a path through a size-capped file read to the parser, which checks the
 * header, then walks the frames and collects entries. Failures come back as one line of text in
 * the result instead of stopping the caller. Making a name and listing names share one stem, so a
 * newly named record is found again by the listing.
 */
#include "journal/evening_record.h"

#include "journal/journal_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace evening_record {

QByteArray header(const QString& folder) {
    return journal_format::header(QByteArrayView(Magic, MagicSize), folder.toUtf8(), Version);
}

QByteArray frame(const EveningEntry& entry) {
    return journal_format::frame(EntryFrame, eveningEntryBytes(entry));
}

} // namespace evening_record

namespace {

using namespace evening_record;

QString line(const QString& name, const QString& what) {
    // Both values go in with one arg() call, so a "%2" inside a file name is left as it is.
    return QStringLiteral("Zendrilo: the evening's record %1 %2").arg(name, what);
}

// ".journal" at the end of the journal's name, in place of which a record's name has its own.
QString recordStem(const QString& journalPath) {
    // "/s/show.journal" gives "/s/show.record-"; a path without that ending keeps its whole name
    // before ".record-".
    QString stem = journalPath;
    if (stem.endsWith(QStringLiteral(".journal")))
        stem.chop(8);
    return stem + QStringLiteral(".record-");
}

} // namespace

EveningRecord parseEveningRecord(const QByteArray& bytes, const QString& name) {
    EveningRecord record;
    record.found = true;
    quint32 version = 0;
    QByteArray folder;
    const qsizetype start =
        journal_format::readHeader(bytes, QByteArrayView(Magic, MagicSize), version, folder);
    // Zero means the header is incomplete, a negative value that it is wrong; a positive one is
    // where the first frame begins.
    if (start <= 0) {
        record.problem = line(name, start == 0 ? QStringLiteral("is cut short in its header.")
                                               : QStringLiteral("is not a record, or its header "
                                                                "is damaged."));
        return record;
    }
    if (version != Version) {
        record.problem = line(name, QStringLiteral("has another format (%1).").arg(version));
        return record;
    }
    record.folder = QString::fromUtf8(folder);
    qsizetype at = start;
    int unreadable = 0;
    while (at < bytes.size()) {
        if (!journal_format::wholeFrameAt(bytes, at, EntryFrame, EntryFrame)) {
            // Searching from the next byte guarantees progress. Damage counts as a lost part only
            // if a whole frame follows it; otherwise the loop ends with no problem reported.
            const qsizetype next =
                journal_format::nextWholeFrame(bytes, at + 1, EntryFrame, EntryFrame);
            if (next < 0) {
                // What a crash cut at the end is no loss of a whole entry.
                break;
            }
            record.partLost = true;
            at = next;
            continue;
        }
        const quint32 length = journal_format::readU32(bytes.constData() + at);
        const QByteArray payload = bytes.mid(at + journal_format::RecordHeaderSize, length);
        EveningEntry entry;
        if (eveningEntryFromBytes(payload, entry))
            record.entries.push_back(std::move(entry));
        else
            ++unreadable;
        // Steps over the frame even when its entry could not be decoded, so one such entry does
        // not cost those after it.
        at += journal_format::RecordHeaderSize + qsizetype(length);
    }
    // There is room for one line only, so a damaged part is told ahead of the count of unreadable
    // entries.
    if (record.partLost)
        record.problem = line(name, QStringLiteral("has a damaged part; the entries after it were "
                                                   "read."));
    else if (unreadable > 0)
        record.problem =
            line(name, QStringLiteral("has %1 entries this Zendrilo cannot read.").arg(unreadable));
    return record;
}

EveningRecord readEveningRecord(const QString& path) {
    EveningRecord record;
    // A record grows with the evening and is never compacted: a soak of a million actions
    // leaves some 130 MB.
    const JournalFile file = readJournalFile(path, qint64(2) << 30);
    // A file that is there but cannot be used still counts as found, with the reason in `problem`.
    record.found = file.result != JournalFile::Missing;
    switch (file.result) {
    case JournalFile::Missing:
        break;
    case JournalFile::Unreadable:
        record.problem = line(path, QStringLiteral("cannot be read (%1).")
                                        .arg(QString::fromLocal8Bit(std::strerror(file.error))));
        break;
    case JournalFile::Folder:
    case JournalFile::NotRegular:
        record.problem = line(path, QStringLiteral("is not a regular file."));
        break;
    case JournalFile::TooLarge:
        record.problem = line(path, QStringLiteral("is too large (%1 bytes).").arg(file.size));
        break;
    case JournalFile::Read:
        return parseEveningRecord(file.bytes, path);
    }
    return record;
}

QStringList eveningRecordPaths(const QString& journalPath) {
    const QString stem = recordStem(journalPath);
    const QFileInfo stemInfo(stem);
    QStringList paths;
    // The names end in the contest's start: in order of name, oldest first.
    for (const QFileInfo& file :
         QDir(stemInfo.absolutePath())
             .entryInfoList({stemInfo.fileName() + u'*'}, QDir::Files | QDir::Hidden, QDir::Name))
        paths.append(file.absoluteFilePath());
    return paths;
}

QString newEveningRecordPath(const QString& journalPath, const QDateTime& startedAt) {
    const QString base =
        recordStem(journalPath) + startedAt.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = base;
    // A dangling link does not "exist", hence the second test. A second contest in the same second
    // gets "-02", which sorts after the bare name.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = base + QStringLiteral("-%1").arg(n, 2, 10, QLatin1Char('0'));
    return path;
}

void removeOldEveningRecords(const QString& journalPath, int kept) {
    const QStringList paths = eveningRecordPaths(journalPath);
    // With 22 records and `kept` 20, indexes 0 and 1 go, the two oldest; a `kept` of zero or less
    // counts as 1.
    for (qsizetype k = 0; k + std::max(kept, 1) < paths.size(); ++k)
        QFile::remove(paths[k]);
}
