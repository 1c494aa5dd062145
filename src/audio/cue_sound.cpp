#include "audio/cue_sound.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

float CueSound::peak() const {
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    return loudest;
}

CueReader::CueReader(const QString& path) {
    // Opened without waiting, then looked at: a file swapped for a named pipe after it was
    // looked at by name would hold a blocking open for ever.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (!QFileInfo::exists(path)) {
            m_error = QStringLiteral("not found");
            return;
        }
        // In libsndfile's words for a file it cannot open.
        m_error =
            QStringLiteral("System error : %1.").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        m_error = QStringLiteral("not a file");
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SF_INFO format{};
    m_file = sf_open_fd(fd, SFM_READ, &format, SF_TRUE);
    if (!m_file) {
        m_error = QString::fromLocal8Bit(sf_strerror(nullptr));
        return;
    }
    if (format.channels < 1 || format.channels > CueSound::MaxChannels ||
        format.samplerate < CueSound::MinRate || format.samplerate > CueSound::MaxRate) {
        m_error =
            QStringLiteral("%1 channels at %2 Hz").arg(format.channels).arg(format.samplerate);
        sf_close(m_file);
        m_file = nullptr;
        return;
    }
    // Integer samples become -1..1 without clipping tricks; float files keep their values.
    sf_command(m_file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    m_channels = format.channels;
    m_rate = format.samplerate;
    const qint64 bySeconds = qint64(format.samplerate) * CueSound::MaxSeconds;
    const qint64 byBytes = CueSound::MaxDecodedBytes / qint64(sizeof(float) * format.channels);
    m_cap = std::min(bySeconds, byBytes);
    m_announced = std::max<qint64>(format.frames, 0);
}

CueReader::~CueReader() {
    if (m_file)
        sf_close(m_file);
}

qint64 CueReader::announcedFrames() const {
    return std::min(m_announced, m_cap);
}

qint64 CueReader::read(float* frames, qint64 maxFrames) {
    if (!m_file || m_read >= m_cap)
        return 0;
    // The header's frame count may lie (a cut-off file): the data ends where reading does.
    const sf_count_t got = sf_readf_float(m_file, frames, std::min(maxFrames, m_cap - m_read));
    if (got <= 0)
        return 0;
    // Non-finite samples (a damaged float file) would make noise or worse: they are silence.
    std::replace_if(
        frames, frames + got * m_channels, [](float s) { return !std::isfinite(s); }, 0.0f);
    m_read += got;
    return got;
}

bool CueReader::cut() {
    if (!m_file || m_read < m_cap)
        return false;
    float probe[CueSound::MaxChannels];
    return sf_readf_float(m_file, probe, 1) > 0;
}

CueDecoding decodeCue(const QString& path) {
    CueDecoding result;
    CueReader reader(path);
    if (!reader.isOpen()) {
        result.error = reader.error();
        return result;
    }
    CueSound sound;
    sound.channels = reader.channels();
    sound.rate = reader.rate();
    // Room for what the header announces, up to the caps: no reallocation on the way.
    sound.samples.reserve(size_t(reader.announcedFrames()) * size_t(sound.channels));
    constexpr qint64 Block = 4096;
    std::vector<float> block(size_t(Block) * size_t(sound.channels));
    while (const qint64 got = reader.read(block.data(), Block))
        sound.samples.insert(sound.samples.end(), block.begin(),
                             block.begin() + got * sound.channels);
    sound.cut = reader.cut();
    if (reader.framesRead() == 0) {
        result.error = QStringLiteral("no sound in the file");
        return result;
    }
    result.sound = std::move(sound);
    return result;
}

CueFileStamp CueFileStamp::of(const QString& path) {
    const QFileInfo info(path);
    CueFileStamp stamp;
    stamp.exists = info.exists();
    if (stamp.exists) {
        stamp.isFile = info.isFile();
        stamp.size = info.size();
        stamp.modified = info.lastModified();
    }
    return stamp;
}
