#pragma once

#include "journal/journal_history.h"

#include <QByteArray>
#include <QString>

// The journal file, after the log formats of LevelDB and SQLite's write-ahead log. Numbers are
// little-endian.
//
//   header: "ZNDJRNL\n" | u32 format | u32 n | n bytes of the banks' fingerprint | u32 check
//   record: u32 payload length | u32 check | u8 kind | payload
//
// A check is the CRC-32C of what it covers (the header before it; a record's kind and payload),
// masked as LevelDB masks it, so that a journal inside a payload checks as nothing. Records are
// only ever appended, so whatever a crash or a power cut leaves, the records before the first
// one that is cut or does not check are whole, and the last of those is the state to take up.
namespace journal_format {

inline constexpr char Magic[] = "ZNDJRNL\n";
inline constexpr int MagicSize = 8;
inline constexpr quint32 Version = 1;
inline constexpr int RecordHeaderSize = 9;
// The payload of the end's mark when the window was closed before the contest's end; the mark of
// a contest that ended has none.
inline constexpr char ClosedBeforeTheEnd[] = "closed";
// Far beyond a contest's few KiB; a length past these is damage, not a record.
inline constexpr qsizetype MaxFingerprint = 4096;
inline constexpr qsizetype MaxPayload = 16 << 20;
// A file the writer, which compacts, never makes.
inline constexpr qint64 MaxFile = qint64(256) << 20;

quint32 crc32c(const char* data, qsizetype size, quint32 crc = 0);

QByteArray header(const QByteArray& fingerprint, quint32 version = Version);
QByteArray record(JournalKind kind, const QByteArray& payload);

// The same layout under another magic, for the files that share it (the evening's record): a
// header, and frames of a kind byte and a payload, each checked.
QByteArray header(QByteArrayView magic, const QByteArray& fingerprint, quint32 version);
QByteArray frame(quint8 kind, QByteArrayView payload);
quint32 readU32(const char* p);
// The size of the whole header at the start of `bytes` under `magic`, with its version and
// fingerprint; 0 when the bytes are cut short in it, -1 when it is damaged or another magic.
qsizetype readHeader(QByteArrayView bytes, QByteArrayView magic, quint32& version,
                     QByteArray& fingerprint);
// Whether a whole frame whose kind lies from `first` to `last` starts at `at`; the next one from
// `from` on, or -1.
bool wholeFrameAt(QByteArrayView bytes, qsizetype at, quint8 first, quint8 last);
qsizetype nextWholeFrame(QByteArrayView bytes, qsizetype from, quint8 first, quint8 last);
// The records that make the history again (after the header): used to compact and to take up.
QByteArray records(const JournalHistory& history);

} // namespace journal_format

// What a journal holds, as far as it can be read.
struct JournalReading {
    // False when there is no file at all (a first contest in this folder): nothing to say.
    bool found = false;
    QByteArray fingerprint;
    // Rebuilt from every whole record; its current state is the one to take up.
    JournalHistory history;
    int records = 0;
    // The last record is the normal end's mark, and nothing was cut after it.
    bool endedNormally = false;
    // That mark is of a window closed before the contest's end: the contest is offered again.
    bool closedBeforeTheEnd = false;
    // The file holds what could not be read (a damaged header or record, a later format, a
    // file the user may not read): it is kept aside before a new journal takes its place.
    bool damaged = false;
    // Records were read past a damaged part: the state to take up is the last whole one, but
    // steps in between are lost.
    bool partLost = false;
    // At most one line for stderr, empty when all was well; the library prints nothing.
    QString problem;
};

// Reads journal bytes. The problem line names `name`. Strictly, reading ends at the first record
// that is damaged; past damage, it looks for the next whole record after it and goes on from
// there, as LevelDB's reader resyncs (the checksums make a record found so a record).
enum class JournalDamage { EndsReading, SkippedPast };
JournalReading parseJournal(const QByteArray& bytes, const QString& name,
                            int keptSteps = JournalHistory::DefaultKeptSteps,
                            JournalDamage damage = JournalDamage::EndsReading);
// A file of the state folder read whole: never blocks on a pipe, never follows into a device
// or a folder, reads nothing past `maxSize`.
struct JournalFile {
    enum Result { Missing, Unreadable, Folder, NotRegular, TooLarge, Read } result = Missing;
    QByteArray bytes;
    int error = 0; // errno, when Unreadable
    qint64 size = 0;
};
JournalFile readJournalFile(const QString& path, qint64 maxSize);

// Reads the journal at `path`, past damage: never blocks on a pipe, never follows into a device
// or a folder.
JournalReading readJournal(const QString& path, int keptSteps = JournalHistory::DefaultKeptSteps);
