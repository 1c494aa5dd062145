#include "banks/banks.h"

#include "base/failure.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

// A line's place in a bank's bytes is held in 32 bits.
static_assert(Banks::Capacity < BankText::Line::NoBytes);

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
