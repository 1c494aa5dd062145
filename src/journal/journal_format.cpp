/*
 * Turns a contest's journal into bytes and back: a header, then length-prefixed frames whose
 * checks let a reader tell a whole record from a torn or altered one. The writing half only
 * returns buffers and leaves putting them on disk to its caller. The reading half goes from a path
 * through readJournalFile to parseJournal, which replays whole records in file order into a
 * JournalHistory and puts what went wrong into one line of text. Both halves rest on the same CRC,
 * mask and little-endian integers, so a change of layout on one side has to be made on the other
 * too.
 */
#include "journal/journal_format.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journal_format {

namespace {

// The Castagnoli polynomial, reflected, eight bytes a step ("slicing by 8"): reading a long
// journal at start-up is mostly this.
using CrcTables = std::array<std::array<quint32, 256>, 8>;
constexpr CrcTables crcTables() {
    CrcTables t{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
        t[0][n] = c;
    }
    // t[k][n] is the CRC step for byte n followed by k zero bytes, each table derived from the one
    // before; that lets eight lookups be combined with XOR in place of eight dependent steps.
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}
constexpr CrcTables Crc = crcTables();

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters; the
// unsigned bytes keep values from 0x80 up from being sign-extended. The caller makes sure that
// four bytes are there.
quint32 load32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// Rotates right by 15 bits and adds a constant. Stored checks hold this form and not the bare CRC,
// so a comparison has to mask the computed value first.
quint32 mask(quint32 crc) {
    return ((crc >> 15) | (crc << 17)) + 0xA282EAD8u;
}

// Low byte first, the inverse of load32: 0x01020304 is stored as 04 03 02 01.
void putU32(QByteArray& out, quint32 value) {
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    out.append(bytes, 4);
}

} // namespace

// Inverting on entry and on exit makes calls chain: the result for one piece, passed as `crc` with
// the next piece, gives the CRC of both joined. The frame check uses this to cover the kind byte
// and the payload without copying them together.
quint32 crc32c(const char* data, qsizetype size, quint32 crc) {
    crc = ~crc;
    for (; size >= 8; data += 8, size -= 8) {
        // The running CRC goes into the first four bytes only. The first byte uses table 7 because
        // seven more bytes follow it in this step, the last uses table 0. A 20-byte input takes
        // two such steps and then four single bytes below.
        const quint32 one = load32(data) ^ crc;
        const quint32 two = load32(data + 4);
        crc = Crc[7][one & 0xFF] ^ Crc[6][(one >> 8) & 0xFF] ^ Crc[5][(one >> 16) & 0xFF] ^
              Crc[4][one >> 24] ^ Crc[3][two & 0xFF] ^ Crc[2][(two >> 8) & 0xFF] ^
              Crc[1][(two >> 16) & 0xFF] ^ Crc[0][two >> 24];
    }
    for (; size > 0; ++data, --size)
        crc = Crc[0][(crc ^ quint8(*data)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

QByteArray header(const QByteArray& fingerprint, quint32 version) {
    return header(QByteArrayView(Magic, MagicSize), fingerprint, version);
}

// Layout: magic, version, fingerprint length, fingerprint, then a masked check over everything
// before it, magic included.
QByteArray header(QByteArrayView magic, const QByteArray& fingerprint, quint32 version) {
    QByteArray out(magic.data(), magic.size());
    putU32(out, version);
    putU32(out, quint32(fingerprint.size()));
    out.append(fingerprint);
    putU32(out, mask(crc32c(out.constData(), out.size())));
    return out;
}

QByteArray record(JournalKind kind, const QByteArray& payload) {
    return frame(quint8(kind), payload);
}

// Layout: payload length (4 bytes), masked check (4), kind (1), payload; a 5-byte payload gives 14
// bytes. The check covers kind and payload but not the length; a wrong length shows because the
// check is then taken over the wrong bytes.
QByteArray frame(quint8 kind, QByteArrayView payload) {
    QByteArray out;
    out.reserve(RecordHeaderSize + payload.size());
    putU32(out, quint32(payload.size()));
    const char kindByte = char(kind);
    putU32(out, mask(crc32c(payload.data(), payload.size(), crc32c(&kindByte, 1))));
    out.append(kindByte);
    out.append(payload.data(), payload.size());
    return out;
}

quint32 readU32(const char* p) {
    return load32(p);
}

// Returns the header's size, 0 when the bytes so far fit but more are needed, or -1 when they
// cannot be such a header. `fingerprint` is set only on success, while `version` may be set before
// a 0 or -1. The version is not judged here.
qsizetype readHeader(QByteArrayView bytes, QByteArrayView magic, quint32& version,
                     QByteArray& fingerprint) {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    const qsizetype fixed = magic.size() + 8;
    // Compares only the bytes present, so a short but matching start gets 0 and not -1.
    if (std::memcmp(data, magic.data(), std::min(size, magic.size())) != 0)
        return -1;
    if (size < fixed)
        return 0;
    version = load32(data + magic.size());
    const quint32 fingerprintSize = load32(data + magic.size() + 4);
    // Bounded before it is used, otherwise a garbage length would look like a header still waiting
    // for more bytes.
    if (fingerprintSize > MaxFingerprint)
        return -1;
    const qsizetype headerSize = fixed + qsizetype(fingerprintSize) + 4;
    if (size < headerSize)
        return 0;
    if (load32(data + headerSize - 4) != mask(crc32c(data, headerSize - 4)))
        return -1;
    fingerprint = QByteArray(data + fixed, fingerprintSize);
    return headerSize;
}

// Expects `at` to be no less than 0; at or past the end it yields false. The room left is found by
// subtraction, so a huge stored length cannot overflow the sum, and the CRC runs only once length
// and kind have passed.
bool wholeFrameAt(QByteArrayView bytes, qsizetype at, quint8 first, quint8 last) {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    if (size - at < RecordHeaderSize)
        return false;
    const quint32 length = load32(data + at);
    if (length > MaxPayload || size - at - RecordHeaderSize < qsizetype(length))
        return false;
    const char* kindByte = data + at + 8;
    if (quint8(*kindByte) < first || quint8(*kindByte) > last)
        return false;
    return load32(data + at + 4) == mask(crc32c(kindByte + 1, length, crc32c(kindByte, 1)));
}

// Moves on one byte at a time, because after damage no stored length can tell where the next frame
// starts.
qsizetype nextWholeFrame(QByteArrayView bytes, qsizetype from, quint8 first, quint8 last) {
    for (qsizetype at = from; at + RecordHeaderSize <= bytes.size(); ++at)
        if (wholeFrameAt(bytes, at, first, last))
            return at;
    return -1;
}

// Replaying the result rebuilds the history: one Step for each state, then one empty Undo for each
// step that can be redone. Five states with two of them undone give five Steps and two Undos.
QByteArray records(const JournalHistory& history) {
    QByteArray out;
    for (const QByteArray& state : history.states())
        out.append(record(JournalKind::Step, state));
    // The steps undone stay after the one on show.
    for (int k = 0; k < history.redoSteps(); ++k)
        out.append(record(JournalKind::Undo, {}));
    return out;
}

} // namespace journal_format

namespace {

using namespace journal_format;

QString line(const QString& name, const QString& what) {
    // The two-argument arg() fills both places in one pass, so a "%2" inside a path stays as it
    // is; two chained calls would replace it.
    return QStringLiteral("Zendrilo: the contest's journal %1 %2").arg(name, what);
}

// A whole record's length, check and kind at `at`.
bool wholeRecordAt(const char* data, qsizetype size, qsizetype at) {
    // The range is inclusive and needs Step to be the lowest kind and NormalEnd the highest. A
    // record of a kind outside it does not count as whole, even when its check matches.
    return wholeFrameAt(QByteArrayView(data, size), at, quint8(JournalKind::Step),
                        quint8(JournalKind::NormalEnd));
}

// The first whole record from `from` on, or -1.
qsizetype nextWholeRecord(const char* data, qsizetype size, qsizetype from) {
    return nextWholeFrame(QByteArrayView(data, size), from, quint8(JournalKind::Step),
                          quint8(JournalKind::NormalEnd));
}

} // namespace

// The header must pass in full before a record is read; on a refusal the history stays empty and
// the fingerprint unset. After it, whole records are replayed until the end or, unless `damage` is
// SkippedPast, until the first one that is not whole.
JournalReading parseJournal(const QByteArray& bytes, const QString& name, int keptSteps,
                            JournalDamage damage) {
    JournalReading reading;
    reading.found = true;
    reading.history = JournalHistory(keptSteps);
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();

    if (size == 0) {
        reading.problem = line(name, QStringLiteral("is empty; nothing to take up."));
        return reading;
    }
    const qsizetype fixed = MagicSize + 8;
    if (size < fixed || std::memcmp(data, Magic, MagicSize) != 0) {
        reading.damaged = true;
        reading.problem = line(name, size < fixed && std::memcmp(data, Magic, size) == 0
                                         ? QStringLiteral("is cut short in its header; "
                                                          "nothing to take up.")
                                         : QStringLiteral("is not a journal; nothing taken up."));
        return reading;
    }
    const quint32 version = load32(data + MagicSize);
    const quint32 fingerprintSize = load32(data + MagicSize + 4);
    if (fingerprintSize > MaxFingerprint) {
        reading.damaged = true;
        reading.problem = line(name, QStringLiteral("has a damaged header; nothing taken up."));
        return reading;
    }
    const qsizetype headerSize = fixed + qsizetype(fingerprintSize) + 4;
    if (size < headerSize) {
        reading.damaged = true;
        reading.problem =
            line(name, QStringLiteral("is cut short in its header; nothing to take up."));
        return reading;
    }
    if (load32(data + headerSize - 4) != mask(crc32c(data, headerSize - 4))) {
        reading.damaged = true;
        reading.problem = line(name, QStringLiteral("has a damaged header; nothing taken up."));
        return reading;
    }
    // Tested after the header's check, so a damaged version number is reported as damage and not
    // as a later format. A later format is recognised only while it keeps this header layout.
    if (version != Version) {
        reading.damaged = true;
        reading.problem =
            line(name, version > Version ? QStringLiteral("was written by a later Zendrilo "
                                                          "(format %1); not taken up.")
                                               .arg(version)
                                         : QStringLiteral("has an unknown format (%1); not "
                                                          "taken up.")
                                               .arg(version));
        return reading;
    }
    reading.fingerprint = bytes.mid(fixed, fingerprintSize);

    bool lastWasEnd = false;
    bool cutShort = false;
    // -1 means no damage met yet; 0 is a real count, for damage before the first whole record.
    // Only the first damage sets it.
    int wholeBeforeDamage = -1;
    qsizetype at = headerSize;
    while (at < size) {
        if (!wholeRecordAt(data, size, at)) {
            const qsizetype left = size - at;
            const quint32 length = left >= 4 ? load32(data + at) : 0;
            // Tells a torn tail from damage. With 50 bytes left, 41 follow the 9-byte frame
            // header: a stored length of 100 runs past the end and counts as cut short, while a
            // length of 20 fits, so its check or kind is wrong. A length over MaxPayload is damage
            // even though it runs past the end.
            const bool pastTheEnd =
                (left < 4 || length <= MaxPayload) &&
                (left < RecordHeaderSize || left - RecordHeaderSize < qsizetype(length));
            // Searches from the next byte and not from the end of this record, since its length
            // may be the damaged part.
            const qsizetype next = damage == JournalDamage::SkippedPast
                                       ? nextWholeRecord(data, size, at + 1)
                                       : qsizetype(-1);
            if (next < 0) {
                // Nothing whole after it: a record cut short is where a crash stopped the
                // writing; anything else is damage.
                cutShort = pastTheEnd;
                if (!cutShort) {
                    reading.damaged = true;
                    if (wholeBeforeDamage < 0)
                        wholeBeforeDamage = reading.records;
                }
                break;
            }
            reading.damaged = true;
            reading.partLost = true;
            if (wholeBeforeDamage < 0)
                wholeBeforeDamage = reading.records;
            at = next;
            continue;
        }
        const quint32 length = load32(data + at);
        const char* kindByte = data + at + 8;
        const quint8 kind = quint8(*kindByte);
        reading.history.apply(JournalKind(kind), QByteArray(kindByte + 1, qsizetype(length)));
        // Recomputed for each record, as is closedBeforeTheEnd, so an end mark counts only while
        // no whole record follows it.
        lastWasEnd = JournalKind(kind) == JournalKind::NormalEnd;
        reading.closedBeforeTheEnd =
            lastWasEnd && QByteArrayView(kindByte + 1, qsizetype(length)) == ClosedBeforeTheEnd;
        ++reading.records;
        at += RecordHeaderSize + qsizetype(length);
    }
    if (reading.partLost) {
        // With several damaged parts the first number stops at the first of them: 3 whole records,
        // damage, 2 more, damage, 1 more reads as 3 before and 3 after.
        reading.problem = line(name, QStringLiteral("has a damaged part after %1 whole records; "
                                                    "%2 whole ones after it were read, and the "
                                                    "last whole one is taken up.")
                                         .arg(wholeBeforeDamage)
                                         .arg(reading.records - wholeBeforeDamage));
    } else if (reading.damaged) {
        // The strict reader names what stopped it, as it always has.
        const qsizetype bad = at;
        const quint32 length = size - bad >= 4 ? load32(data + bad) : 0;
        const char* kindByte = data + bad + 8;
        // True when length and check hold, which leaves only the kind to have stopped the loop.
        // The length is tested first, so that the check and payload are read only when they lie
        // inside the buffer.
        const bool checks =
            length <= MaxPayload && size - bad - RecordHeaderSize >= qsizetype(length) &&
            load32(data + bad + 4) == mask(crc32c(kindByte + 1, length, crc32c(kindByte, 1)));
        reading.problem =
            checks ? line(name, QStringLiteral("has a record of an unknown kind (%1) after %2 "
                                               "whole ones; the last whole one is taken up.")
                                    .arg(quint8(*kindByte))
                                    .arg(reading.records))
                   : line(name, QStringLiteral("has a damaged record after %1 whole ones; the "
                                               "last whole one is taken up.")
                                    .arg(reading.records));
    } else if (cutShort) {
        reading.problem = line(
            name, QStringLiteral("ends in a record cut short; the last whole one is taken up."));
    }
    // A damaged part before the end's mark does not undo the end.
    reading.endedNormally =
        lastWasEnd && !cutShort && (reading.problem.isEmpty() || reading.partLost);
    // Closing before the end is a form of normal end: when a record cut short follows the mark,
    // both flags are false.
    reading.closedBeforeTheEnd = reading.closedBeforeTheEnd && reading.endedNormally;
    return reading;
}

JournalFile readJournalFile(const QString& path, qint64 maxSize) {
    JournalFile file;
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; such a file is then
    // turned away by the type test below.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.result = errno == ENOENT ? JournalFile::Missing : JournalFile::Unreadable;
        file.error = errno;
        return file;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the open descriptor and not the path, so the file tested is the one read. `info` starts
    // zeroed, so a failed fstat ends as NotRegular.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.result = S_ISDIR(info.st_mode) ? JournalFile::Folder : JournalFile::NotRegular;
        return file;
    }
    file.size = info.st_size;
    if (info.st_size > maxSize) {
        file.result = JournalFile::TooLarge;
        return file;
    }
    // Left unfilled; the truncate after the loop drops whatever was not read. Bytes added to the
    // file after the fstat are not read.
    file.bytes = QByteArray(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < file.bytes.size()) {
        const ssize_t n = ::read(fd, file.bytes.data() + got, size_t(file.bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.result = JournalFile::Unreadable;
            file.error = errno;
            file.bytes.clear();
            return file;
        }
        if (n == 0)
            break; // cut while being read: what is there is what counts
        got += n;
    }
    file.bytes.truncate(got);
    file.result = JournalFile::Read;
    return file;
}

// `found` is false only for a missing file. A folder or other non-regular file gives a problem
// line without `damaged`, while an unreadable or too large one sets both.
JournalReading readJournal(const QString& path, int keptSteps) {
    JournalReading reading;
    reading.history = JournalHistory(keptSteps);
    const JournalFile file = readJournalFile(path, MaxFile);
    reading.found = file.result != JournalFile::Missing;
    switch (file.result) {
    case JournalFile::Missing:
        break;
    case JournalFile::Unreadable:
        reading.damaged = true;
        reading.problem = line(path, QStringLiteral("cannot be read (%1); nothing taken up.")
                                         .arg(QString::fromLocal8Bit(std::strerror(file.error))));
        break;
    case JournalFile::Folder:
        reading.problem = line(path, QStringLiteral("is a folder; nothing taken up."));
        break;
    case JournalFile::NotRegular:
        reading.problem = line(path, QStringLiteral("is not a regular file; nothing taken up."));
        break;
    case JournalFile::TooLarge:
        reading.damaged = true;
        reading.problem =
            line(path, QStringLiteral("is too large (%1 bytes); nothing taken up.").arg(file.size));
        break;
    case JournalFile::Read:
        return parseJournal(file.bytes, path, keptSteps, JournalDamage::SkippedPast);
    }
    return reading;
}
