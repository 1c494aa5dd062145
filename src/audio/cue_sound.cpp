#include "audio/cue_sound.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <sndfile.h>

float CueSound::peak() const {
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    return loudest;
}

CueDecoding decodeCue(const QString& path) {
    CueDecoding result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = QStringLiteral("not found");
        return result;
    }
    if (!info.isFile()) {
        result.error = QStringLiteral("not a file");
        return result;
    }
    SF_INFO format{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &format);
    if (!file) {
        result.error = QString::fromLocal8Bit(sf_strerror(nullptr));
        return result;
    }
    if (format.channels < 1 || format.channels > CueSound::MaxChannels ||
        format.samplerate < CueSound::MinRate || format.samplerate > CueSound::MaxRate) {
        result.error =
            QStringLiteral("%1 channels at %2 Hz").arg(format.channels).arg(format.samplerate);
        sf_close(file);
        return result;
    }
    // Integer samples become -1..1 without clipping tricks; float files keep their values.
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    const sf_count_t cap = sf_count_t(format.samplerate) * CueSound::MaxSeconds;
    // The header's frame count may lie (a cut-off file): read in blocks until the data ends.
    CueSound sound;
    sound.channels = format.channels;
    sound.rate = format.samplerate;
    // Room for what the header announces, up to the cap: no reallocation on the way.
    if (format.frames > 0)
        sound.samples.reserve(size_t(std::min(format.frames, cap)) * size_t(format.channels));
    constexpr sf_count_t Block = 4096;
    std::vector<float> block(size_t(Block) * size_t(format.channels));
    sf_count_t total = 0;
    while (total < cap) {
        const sf_count_t want = std::min(Block, cap - total);
        const sf_count_t got = sf_readf_float(file, block.data(), want);
        if (got <= 0)
            break;
        sound.samples.insert(sound.samples.end(), block.begin(),
                             block.begin() + got * format.channels);
        total += got;
    }
    if (total == cap) {
        float probe[CueSound::MaxChannels];
        sound.cut = sf_readf_float(file, probe, 1) > 0;
    }
    sf_close(file);
    if (total == 0) {
        result.error = QStringLiteral("no sound in the file");
        return result;
    }
    // Non-finite samples (a damaged float file) would make noise or worse: they are silence.
    for (float& s : sound.samples)
        if (!std::isfinite(s))
            s = 0;
    result.sound = std::move(sound);
    return result;
}

CueFileStamp CueFileStamp::of(const QString& path) {
    const QFileInfo info(path);
    CueFileStamp stamp;
    stamp.exists = info.exists();
    if (stamp.exists) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
    }
    return stamp;
}
