#include "contest/banks.h"

#include "base/failure.h"
#include "contest/windows1252.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool checkIndex(int bank) {
    return bank >= 1 && bank <= Banks::Count;
}

} // namespace

FileKind fileKind(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ELOOP)
            return FileKind::BrokenLink;
        if (errno != ENOENT && errno != ENOTDIR)
            return FileKind::Unreachable;
        struct stat link {};
        return ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode) ? FileKind::BrokenLink
                                                                              : FileKind::Missing;
    }
    if (S_ISREG(info.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(info.st_mode))
        return FileKind::Folder;
    if (S_ISFIFO(info.st_mode))
        return FileKind::Pipe;
    if (S_ISSOCK(info.st_mode))
        return FileKind::Socket;
    return S_ISBLK(info.st_mode) ? FileKind::BlockDevice : FileKind::CharacterDevice;
}

std::optional<RegularFile> readRegularFile(const QString& path, qint64 limit) {
    const QByteArray name = QFile::encodeName(path);
    // Opening a pipe waits for a writer, and opening a device may do something to it: only what
    // is a regular file at this moment is opened.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Something else may have been put in the file's place since it was looked at.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    RegularFile file;
    file.size = info.st_size;
    // As much as the file holds in one go; a file that grows meanwhile, or tells no size, is
    // read on in pieces.
    constexpr qint64 piece = 64 * 1024;
    QByteArray& bytes = file.bytes;
    qint64 have = 0;
    const auto readInto = [fd](char* to, qint64 count) {
        ssize_t n;
        do
            n = ::read(fd, to, std::size_t(count));
        while (n < 0 && errno == EINTR);
        return n;
    };
    while (have < limit) {
        if (have == file.size) {
            // All it told is read: one byte more says whether it grew, without making room for
            // a whole piece.
            char next;
            const ssize_t n = readInto(&next, 1);
            if (n < 0)
                return std::nullopt;
            if (n == 0)
                break;
            bytes.resize(have + 1);
            bytes[have++] = next;
            continue;
        }
        const qint64 step = std::min(limit - have, std::max(file.size - have, piece));
        if (bytes.size() < have + step)
            bytes.resize(have + step);
        const ssize_t n = readInto(bytes.data() + have, step);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        have += n;
    }
    bytes.resize(have);
    return file;
}

QByteArray bankText(const std::optional<RegularFile>& file, const QString& path) {
    if (!file)
        throw Failure(QStringLiteral("Cannot open file %1").arg(path));
    // A NUL ends the text, so only a file whose text is still too long after it is refused.
    const qsizetype nul = file->bytes.indexOf('\0');
    if ((nul < 0 ? file->bytes.size() : nul) > Banks::Capacity)
        throw Failure(QStringLiteral("Text exceeds memo capacity"));
    return nul < 0 ? file->bytes : file->bytes.left(nul);
}

QByteArray readBankBytes(const QString& path) {
    return bankText(readRegularFile(path, Banks::Capacity + 1), path);
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    while (p != end && *p != QChar(0)) {
        const QChar* start = p;
        while (p != end && *p != QChar(0) && *p != u'\r' && *p != u'\n')
            ++p;
        lines.append(QString(start, p - start));
        if (p != end && *p == u'\r')
            ++p;
        if (p != end && *p == u'\n')
            ++p;
    }
    return lines;
}

QStringList readBankFile(const QString& path) {
    return splitLines(decodeWindows1252(readBankBytes(path)));
}

BankText::BankText(QByteArray bytes) : m_bytes(std::move(bytes)) {
    static_assert(Banks::Capacity < std::numeric_limits<quint32>::max());
    // A NUL ends the text (and would stop the search below).
    if (const qsizetype nul = m_bytes.indexOf('\0'); nul >= 0)
        m_bytes.truncate(nul);
    // The bytes now hold no NUL, as forEachLine wants.
    forEachLine(m_bytes, [this](qsizetype start, qsizetype end, qsizetype) {
        m_lines.push_back({static_cast<quint32>(start), static_cast<quint32>(end)});
    });
}

qsizetype BankText::length(const Span& span) const {
    return span.start == Edited ? m_edited[span.end].size() : span.end - span.start;
}

QChar* BankText::write(const Span& span, QChar* out) const {
    if (span.start == Edited) {
        const QString& text = m_edited[span.end];
        return std::copy(text.constBegin(), text.constEnd(), out);
    }
    return decodeWindows1252Into(m_bytes.constData() + span.start, span.end - span.start, out);
}

QString BankText::line(int k) const {
    if (k < 0 || k >= size())
        return {};
    const Span& span = m_lines[std::size_t(k)];
    QString text(length(span), Qt::Uninitialized);
    write(span, text.data());
    return text;
}

QString BankText::joined(int from, int to) const {
    from = std::max(from, 0);
    to = std::min(to, size());
    if (from >= to)
        return {};
    qsizetype total = to - from - 1;
    for (auto k = std::size_t(from); k < std::size_t(to); ++k)
        total += length(m_lines[k]);
    QString text(total, Qt::Uninitialized);
    QChar* out = text.data();
    for (auto k = std::size_t(from); k < std::size_t(to); ++k) {
        if (k > std::size_t(from))
            *out++ = u'\n';
        out = write(m_lines[k], out);
    }
    return text;
}

void BankText::replaceLines(int first, int count, const QStringList& lines) {
    first = std::clamp(first, 0, size());
    count = std::clamp(count, 0, size() - first);
    const auto at = m_lines.begin() + first;
    // The edited lines replaced leave their places to the new ones, now or at a later edit, so
    // that typing in a line, or joining and splitting lines, does not pile up places.
    for (auto span = at; span != at + count; ++span)
        if (span->start == Edited) {
            m_edited[span->end].clear();
            m_unused.push_back(span->end);
        }
    const auto rest = m_lines.erase(at, at + count);
    std::vector<Span> added;
    added.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        quint32 slot;
        if (!m_unused.empty()) {
            slot = m_unused.back();
            m_unused.pop_back();
            m_edited[slot] = line;
        } else {
            slot = static_cast<quint32>(m_edited.size());
            m_edited.push_back(line);
        }
        added.push_back({Edited, slot});
    }
    m_lines.insert(rest, added.begin(), added.end());
}

Banks::Banks() {
    // What the banks hold before anything is loaded.
    m_text = {BankText(QByteArrayLiteral("bqfase1")), BankText(QByteArrayLiteral("bqfase1")),
              BankText(), BankText(QByteArrayLiteral("bqfase1"))};
}

void Banks::load(int bank, const QString& path) {
    if (!checkIndex(bank))
        return;
    m_text[bank - 1] = BankText(readBankBytes(path));
}

QString Banks::line(int bank, int k) const {
    if (!checkIndex(bank))
        return {};
    QString text = m_text[bank - 1].line(k);
    if (text.size() > ItemLength)
        text.truncate(ItemLength);
    return text;
}

int Banks::lineCount(int bank) const {
    return checkIndex(bank) ? m_text[bank - 1].size() : 0;
}

QString Banks::joined(int bank, int from, int to) const {
    return checkIndex(bank) ? m_text[bank - 1].joined(from, to) : QString();
}

void Banks::replaceLines(int bank, int first, int count, const QStringList& lines) {
    if (checkIndex(bank))
        m_text[bank - 1].replaceLines(first, count, lines);
}
