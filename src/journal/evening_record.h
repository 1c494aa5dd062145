#pragma once

#include "contest/evening.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// The evening's record: beside the contest's journal, one file per contest, only ever appended
// to and never compacted, that keeps every entry of the evening (EveningEntry) for the host to
// read afterwards. It has the journal's layout (journal_format.h) under its own magic:
//
//   header: "ZNDRECD\n" | u32 format | u32 n | n bytes: the contest folder, UTF-8 | u32 check
//   frame:  u32 payload length | u32 check | u8 kind (1, an entry) | the entry's bytes
//
// Its name is the journal's with ".record-YYYYMMDD-HHMMSS" (when the contest began) in place of
// ".journal"; a contest taken up again goes on in the record it began.
namespace evening_record {

inline constexpr char Magic[] = "ZNDRECD\n";
inline constexpr int MagicSize = 8;
inline constexpr quint32 Version = 1;
inline constexpr quint8 EntryFrame = 1;
// The records a folder keeps: older contests' are removed when a new one begins.
inline constexpr int KeptContests = 20;

QByteArray header(const QString& folder);
QByteArray frame(const EveningEntry& entry);

} // namespace evening_record

// What a record holds, as far as it can be read.
struct EveningRecord {
    bool found = false;
    // The contest folder it was played in.
    QString folder;
    std::vector<EveningEntry> entries;
    // Entries were read past a damaged part (or a torn one a crash left in the middle).
    bool partLost = false;
    // At most one line, empty when all was well.
    QString problem;
};

EveningRecord parseEveningRecord(const QByteArray& bytes, const QString& name);
// Never blocks on a pipe, never follows into a device or a folder.
EveningRecord readEveningRecord(const QString& path);

// The records of the contests kept for the journal at `journalPath`, oldest first.
QStringList eveningRecordPaths(const QString& journalPath);
// The record of a contest beginning at `startedAt`.
QString newEveningRecordPath(const QString& journalPath, const QDateTime& startedAt);
// Removes the records beyond the newest `kept` (the newest is never removed).
void removeOldEveningRecords(const QString& journalPath, int kept = evening_record::KeptContests);
