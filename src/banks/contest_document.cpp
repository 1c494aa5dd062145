#include "banks/contest_document.h"

#include "banks/bank_check.h"
#include "banks/bank_layout.h"
#include "banks/banks.h"
#include "banks/contest_setup.h"
#include "base/failure.h"
#include "base/windows1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray CrLf("\r\n");

// The lock of a contest folder, held by a save from its last look at a bank to its rename.
const QString SaveLock = QStringLiteral(".zendrilo-save.lock");
// How long a save waits for another one's lock (held for a look and a rename: a moment).
constexpr int SaveLockWaitMs = 10'000;

int recordLines(int bank) {
    using namespace BankLayout;
    return bank == QuoteBank ? QuoteLines : bank == PuzzleBank ? PuzzleLines : QuestionLines;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The checker's words for a bank file the program cannot load.
QString checkerProblem(int bank, const QString& path) {
    const BankReport report = checkBank(bank, path);
    for (const Problem& problem : report.problems)
        if (problem.line == 0)
            return problem.message;
    return {};
}

// The whole of a regular file, what follows a NUL too.
std::optional<RegularFile> readWhole(const QString& path) {
    return readRegularFile(path, std::numeric_limits<qint64>::max());
}

// The parts of a save, each throwing a Failure that names the bank at path.

// Why the file cannot be written, in the words of a failed save.
[[noreturn]] void refuse(const QString& path, const QString& why) {
    throw Failure(
        QStringLiteral("Não foi possível gravar %1: %2").arg(QFileInfo(path).fileName(), why));
}

// The file outside the contest folder that the bank's name now leads to through a link, when
// it is another than the one the bank was read from (the bank replaced by a link to another
// contest's, say); empty otherwise. A link the bank was opened as is the author's own.
QString foreignTarget(const QString& path, const QString& folder, const DiskFile& expected) {
    const QFileInfo info(path);
    if (!info.isSymLink())
        return {};
    const QString target = info.canonicalFilePath();
    if (target.isEmpty() || target == expected.file)
        return {};
    const QString inside = QFileInfo(folder).canonicalFilePath() + u'/';
    return target.startsWith(inside) ? QString() : target;
}

QFileInfo writableTarget(const QString& path, const QString& folder, const DiskFile& expected) {
    // A pipe, a device or a folder put in the bank's place is left alone.
    if (const FileKind kind = fileKind(path);
        kind != FileKind::Regular && kind != FileKind::Missing)
        refuse(path, notAFile(path));
    // So is another folder's file: what the author wrote for this contest stays in it.
    if (const QString elsewhere = foreignTarget(path, folder, expected); !elsewhere.isEmpty())
        refuse(path, QStringLiteral("é um link para um arquivo fora da pasta do concurso (%1); "
                                    "o editor não grava nele")
                         .arg(QDir::toNativeSeparators(elsewhere)));
    // A link keeps pointing to the bank: the file it points to is the one written.
    const QFileInfo target(QFileInfo(path).isSymLink() ? QFileInfo(path).canonicalFilePath()
                                                       : path);
    if (!QDir().mkpath(target.absolutePath()))
        refuse(path, QStringLiteral("a pasta não pode ser criada"));
    return target;
}

void writeNewFile(QSaveFile& file, const QString& path, const QByteArray& bytes) {
    // A file of its own in the same folder, so that putting it in place is atomic.
    // Unbuffered: each write goes to the file at once, and fails with the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        refuse(path, file.errorString());
    // The new file gets the old one's permissions, all of them.
    struct stat old {};
    ::fchmod(file.handle(),
             ::stat(QFile::encodeName(path).constData(), &old) == 0 ? old.st_mode & 07777 : 0644);
    // A short write (a full disk) comes without its reason, which writing the rest then gives.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            refuse(path, file.errorString());
        done += n;
    }
    // On the disk before the last look at the old file, so that the look stays the last thing
    // before it goes.
    if (::fdatasync(file.handle()) != 0)
        refuse(path, systemError());
}

// Whether the file is still the one the bank was read from; false when another program has
// changed, made or removed it. Throws when it is no longer a file at all.
bool unchanged(const QFileInfo& target, const QString& path, const DiskFile& expected) {
    const QString file = target.absoluteFilePath();
    if (expected.stillAt(file))
        return true;
    const FileKind now = fileKind(file);
    if (now == FileKind::Missing || (now == FileKind::Regular && QFileInfo(file).isReadable()))
        return false;
    refuse(path, notAFile(path));
}

QString changedMessage(const QString& path) {
    return QStringLiteral("Não foi possível gravar %1: outro programa o alterou depois que foi "
                          "aberto aqui")
        .arg(QFileInfo(path).fileName());
}

// Takes the contest folder's lock, waiting for another save to end.
void lockFolder(QLockFile& lock, const QString& path) {
    if (lock.tryLock(SaveLockWaitMs))
        return;
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        refuse(path, QStringLiteral("outro programa está gravando nesta pasta há mais de %1 s "
                                    "(%2); tente de novo")
                         .arg(SaveLockWaitMs / 1000)
                         .arg(SaveLock));
    case QLockFile::PermissionError:
        refuse(
            path,
            QStringLiteral("a trava %1 não pode ser criada na pasta: sem permissão").arg(SaveLock));
    default:
        refuse(path, QStringLiteral("a trava %1 não pode ser criada na pasta").arg(SaveLock));
    }
}

void keepBackup(const QFileInfo& target, const QString& path) {
    if (!target.exists())
        return;
    // The previous file stays as NAME.bak: a second name for it, or a copy where the file
    // system has no second names.
    const QByteArray name = QFile::encodeName(target.absoluteFilePath());
    const QByteArray backup = name + ".bak";
    if (::unlink(backup.constData()) != 0 && errno != ENOENT)
        refuse(path, systemError());
    if (::link(name.constData(), backup.constData()) != 0 &&
        !QFile::copy(target.absoluteFilePath(), QFile::decodeName(backup)))
        refuse(path,
               QStringLiteral("a cópia %1.bak não pode ser feita").arg(QFileInfo(path).fileName()));
}

void syncFolder(const QString& folder) {
    // A rename lasts only once its folder is synced.
    if (const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
        fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

DiskFile DiskFile::at(const QString& path) {
    const FileKind kind = fileKind(path);
    DiskFile disk;
    if (kind == FileKind::Regular)
        if (const std::optional<RegularFile> file = readWhole(path))
            disk = of(file->bytes);
    // A regular file that cannot be read is told apart from every file that can.
    if (disk.hash.isEmpty())
        disk.kind = kind == FileKind::Regular ? FileKind::Unreachable : kind;
    disk.file = QFileInfo(path).canonicalFilePath();
    return disk;
}

// BLAKE2b: a hash that no edit can fool by chance, and several times quicker here than SHA-256
// on a large bank.
DiskFile DiskFile::of(const QByteArray& bytes) {
    return DiskFile{FileKind::Regular, bytes.size(),
                    QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256), QString()};
}

bool DiskFile::sameContent(const DiskFile& other) const {
    return kind == other.kind && size == other.size && hash == other.hash;
}

bool DiskFile::stillAt(const QString& path) const {
    const FileKind now = fileKind(path);
    if (now != kind)
        return false;
    if (kind != FileKind::Regular)
        return true;
    return QFileInfo(path).size() == size && at(path).sameContent(*this);
}

std::optional<QString> lineRefusal(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n')
            return QStringLiteral("uma quebra de linha mudaria o lugar de todos os registros "
                                  "seguintes");
        if (c == QChar(0))
            return QStringLiteral("o caractere NUL encerraria o arquivo para o programa");
        if (!inWindows1252(c)) {
            const bool pair = c.isHighSurrogate() && i + 1 < text.size();
            const char32_t code = pair ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode();
            return QStringLiteral("o caractere \"%1\" (U+%2) não existe em Windows-1252: o "
                                  "programa não o pode mostrar")
                .arg(text.mid(i, pair ? 2 : 1),
                     QString::number(quint32(code), 16).toUpper().rightJustified(4, u'0'));
        }
    }
    return std::nullopt;
}

QString wordOf(const QString& line) {
    const qsizetype mark = line.indexOf(BankLayout::EndMark);
    return mark < 0 ? line : line.left(mark);
}

QString wordLineFor(const QString& letters) {
    return letters + BankLayout::EndMark;
}

BankDocument::BankDocument(int bank, QByteArray bytes)
    : m_bank(bank), m_state(State::Loaded), m_text(bytes), m_onDisk(std::move(bytes)) {
}

BankDocument BankDocument::open(int bank, const QString& path) {
    BankDocument document;
    document.m_bank = bank;
    if (fileKind(path) == FileKind::Missing) {
        document.m_problem = checkerProblem(bank, path);
        return document;
    }
    QByteArray bytes;
    try {
        // What the program reads first, so that a file far over the capacity is never read
        // whole.
        std::optional<RegularFile> file = readRegularFile(path, Banks::Capacity + 1);
        bankText(file, QFileInfo(path).absoluteFilePath()); // refuses what the program refuses
        // Then the rest, after a NUL, which a save gives back.
        if (file->bytes.size() <= Banks::Capacity)
            bytes = std::move(file->bytes);
        else if (std::optional<RegularFile> whole = readWhole(path))
            bytes = std::move(whole->bytes);
        else
            throw Failure(QStringLiteral("o arquivo não pode ser lido"));
    } catch (const Failure& failure) {
        document.m_state = State::Refused;
        document.m_problem = checkerProblem(bank, path);
        if (document.m_problem.isEmpty())
            document.m_problem = failure.message();
        return document;
    }
    BankDocument loaded(bank, std::move(bytes));
    loaded.m_disk = DiskFile::of(loaded.m_onDisk);
    loaded.m_disk.file = QFileInfo(path).canonicalFilePath();
    return loaded;
}

void BankDocument::mustBeEditable() const {
    if (!editable())
        throw Failure(m_problem);
}

void BankDocument::setLine(int k, const QString& text) {
    mustBeEditable();
    if (auto reason = lineRefusal(text))
        throw Failure(*reason);
    if (k < 0)
        return;
    m_text.setLine(k, text);
    // Empty lines at the end that the file never had change nothing the phases read (the
    // quotes are added and taken away one by one instead).
    if (m_bank != BankLayout::QuoteBank)
        m_text.dropAddedEmptyLines();
}

BankDocument::Lines BankDocument::takeLines(int first, int count) {
    mustBeEditable();
    return m_text.takeLines(first, count);
}

void BankDocument::insertLines(int at, const Lines& lines) {
    mustBeEditable();
    m_text.insertLines(at, lines);
}

BankDocument::Lines BankDocument::newLines(const QStringList& texts) {
    for (const QString& text : texts)
        if (auto reason = lineRefusal(text))
            throw Failure(*reason);
    return m_text.newLines(texts);
}

int BankDocument::recordOf(int k) const {
    return k == 0 ? 0 : (k - 1) / recordLines(m_bank) + 1;
}

QByteArray BankDocument::bytes() const {
    const int count = lineCount();
    // A record is written afresh when one of its lines changed, or when it lies elsewhere
    // than in the file.
    std::vector<bool> fresh(std::size_t(recordOf(count) + 1), false);
    for (int k = 0; k < count; ++k)
        if (m_text.at(k).changed())
            fresh[std::size_t(recordOf(k))] = true;
    const QByteArray& file = m_text.bytes();
    QByteArray out;
    out.reserve(file.size() + m_text.tail().size());
    for (int k = 0; k < count; ++k) {
        const BankText::Line& line = m_text.at(k);
        if (fresh[std::size_t(recordOf(k))]) {
            out += encodeWindows1252(m_text.line(k)).value_or(QByteArray());
            out += CrLf;
        } else {
            const quint32 next = m_text.next(line);
            out.append(file.constData() + line.start, next - line.start);
            // The file's last line, without an end, now followed by others.
            if (next == line.end && k + 1 < count)
                out += CrLf;
        }
    }
    out += m_text.tail();
    return out;
}

void BankDocument::markSaved(const QByteArray& bytes, const DiskFile& disk) {
    m_onDisk = bytes;
    m_disk = disk;
    if (m_state == State::Missing) {
        m_state = State::Loaded;
        m_problem.clear();
    }
}

void ContestDocument::open(const QString& folder) {
    m_folder = folder;
    for (int b = 1; b <= Banks::Count; ++b)
        m_banks[std::size_t(b - 1)] = BankDocument::open(b, path(b));
    m_setup = SetupDocument::open(setupPath());
    m_setupDisk = DiskFile::at(setupPath());
}

QString ContestDocument::setupPath() const {
    return QDir(m_folder).filePath(ContestSetup::fileName());
}

QString ContestDocument::path(int bank) const {
    return QDir(m_folder).filePath(BankLayout::fileName(bank));
}

bool ContestDocument::needsSave() const {
    for (const BankDocument& bank : m_banks)
        if (bank.editable() && bank.bytes() != bank.onDisk())
            return true;
    return m_setup.editable() && m_setup.bytes() != m_setup.onDisk();
}

QList<int> ContestDocument::changedElsewhere() const {
    QList<int> changed;
    for (const BankDocument& bank : m_banks) {
        if (!bank.editable() || bank.bytes() == bank.onDisk())
            continue;
        // What is no longer a file is not offered to be written over: the save says so.
        const FileKind now = fileKind(path(bank.bank()));
        const bool file = (now == FileKind::Regular || now == FileKind::Missing) &&
                          foreignTarget(path(bank.bank()), m_folder, bank.disk()).isEmpty();
        if (file && !bank.disk().stillAt(path(bank.bank())))
            changed << bank.bank();
    }
    return changed;
}

void ContestDocument::overwriteChange(int b) {
    // The other program's bytes, in the file the bank was read from.
    DiskFile now = DiskFile::at(path(b));
    now.file = bank(b).disk().file;
    bank(b).setDisk(now);
}

void ContestDocument::reload(int b) {
    bank(b) = BankDocument::open(b, path(b));
}

QStringList ContestDocument::save(QList<int>* changedMeanwhile) {
    QStringList written;
    QStringList notWritten;
    QStringList failures;
    for (BankDocument& bank : m_banks) {
        if (!bank.editable())
            continue;
        const QByteArray bytes = bank.bytes();
        if (bytes == bank.onDisk())
            continue;
        const QString name = BankLayout::fileName(bank.bank());
        try {
            if (const std::optional<DiskFile> disk =
                    writeFile(path(bank.bank()), bytes, bank.disk())) {
                bank.markSaved(bytes, *disk);
                written << name;
            } else if (changedMeanwhile) {
                *changedMeanwhile << bank.bank();
            } else {
                failures << changedMessage(path(bank.bank()));
                notWritten << name;
            }
        } catch (const Failure& failure) {
            failures << failure.message();
            notWritten << name;
        }
    }
    // The contest's own file, after the banks: another program's change to it since it was
    // read is never written over, and is said.
    if (const QByteArray bytes = m_setup.bytes(); m_setup.editable() && bytes != m_setup.onDisk()) {
        const QString name = ContestSetup::fileName();
        try {
            if (const std::optional<DiskFile> disk = writeFile(setupPath(), bytes, m_setupDisk)) {
                m_setup.markSaved(bytes);
                m_setupDisk = *disk;
                written << name;
            } else {
                failures << changedMessage(setupPath());
                notWritten << name;
            }
        } catch (const Failure& failure) {
            failures << failure.message();
            notWritten << name;
        }
    }
    if (failures.isEmpty())
        return written;
    if (written.isEmpty() && notWritten.size() == 1)
        throw Failure(failures.front());
    const QString comma = QStringLiteral(", ");
    QStringList summary = failures;
    summary << QString();
    summary << (written.isEmpty()     ? QStringLiteral("Nenhum banco foi gravado.")
                : written.size() == 1 ? QStringLiteral("Gravado: %1.").arg(written.front())
                                      : QStringLiteral("Gravados: %1.").arg(written.join(comma)));
    summary << (notWritten.size() == 1
                    ? QStringLiteral("Não gravado (o editor não mexeu nele): %1.")
                          .arg(notWritten.front())
                    : QStringLiteral("Não gravados (o editor não mexeu neles): %1.")
                          .arg(notWritten.join(comma)));
    throw Failure(summary.join(u'\n'));
}

std::optional<DiskFile> ContestDocument::writeFile(const QString& path, const QByteArray& bytes,
                                                   const DiskFile& expected) {
    const QFileInfo target = writableTarget(path, m_folder, expected);
    // Until it is committed the new file is no file of the folder's: a failure (or a throw of
    // the hook) leaves the old one whole and nothing behind.
    QSaveFile file(target.absoluteFilePath());
    writeNewFile(file, path, bytes);
    if (m_beforeReplace)
        m_beforeReplace(path);
    // The last look and the rename are one step for every save in this folder: of two saves
    // at once (two editors), the second looks once the first's file is in place, and so sees
    // it. The lock file lies in the contest folder only while a save the author asked for
    // runs, and goes with it.
    QLockFile lock(QDir(m_folder).filePath(SaveLock));
    lockFolder(lock, path);
    // Another program's change is never written over unasked.
    if (!unchanged(target, path, expected))
        return std::nullopt;
    // For the tests of two saves at once: the lock held this long between the look and the
    // rename, so that the other save surely comes in between.
    if (const int delay = qEnvironmentVariableIntValue("ZENDRILO_TEST_SAVE_DELAY_MS"); delay > 0)
        QThread::msleep(ulong(delay));
    keepBackup(target, path);
    if (!file.commit())
        refuse(path, file.errorString());
    lock.unlock();
    syncFolder(target.absolutePath());
    DiskFile written = DiskFile::of(bytes);
    written.file = QFileInfo(target.absoluteFilePath()).canonicalFilePath();
    return written;
}
