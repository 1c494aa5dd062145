#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

typedef struct sf_private_tag SNDFILE;

// A cue file decoded into memory: interleaved float samples at the file's own rate and
// channel count. Qt Core and libsndfile only, so that the checker reads cues as the program does.
struct CueSound {
    // Longer recordings are cut here: a cue is a few seconds, and a huge or damaged file must
    // neither hang the show nor fill the memory.
    static constexpr int MaxSeconds = 30;
    // And cut at this many bytes of decoded samples, whatever the header claims of rate and
    // channels: 30 s of 96 kHz stereo fit, 30 s of 384 kHz in 8 channels (350 MiB) would not.
    static constexpr qint64 MaxDecodedBytes = 24 << 20;
    static constexpr int MaxChannels = 8;
    static constexpr int MinRate = 1000;
    static constexpr int MaxRate = 384000;

    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    bool cut = false; // longer than the caps

    qint64 frames() const { return channels ? qint64(samples.size()) / channels : 0; }
    double seconds() const { return rate ? double(frames()) / rate : 0.0; }
    // The loudest sample, 0 to 1.
    float peak() const;
};

// Reads a cue file block by block, within the caps of CueSound, so that a sound can be
// converted as it is read and never held whole at the file's own rate.
class CueReader {
public:
    explicit CueReader(const QString& path);
    ~CueReader();
    CueReader(const CueReader&) = delete;
    CueReader& operator=(const CueReader&) = delete;

    // Whether the file opened as a sound the program can play; why not, in the words of
    // libsndfile, otherwise.
    bool isOpen() const { return m_file != nullptr; }
    const QString& error() const { return m_error; }
    int channels() const { return m_channels; }
    int rate() const { return m_rate; }
    // The frames the header announces, up to the caps (it may lie: a cut-off file has fewer).
    qint64 announcedFrames() const;
    // Up to maxFrames interleaved frames into frames, non-finite samples made silence; 0 once
    // the data or the caps end.
    qint64 read(float* frames, qint64 maxFrames);
    qint64 framesRead() const { return m_read; }
    // After read() gave 0: whether the file went on past the caps.
    bool cut();

private:
    SNDFILE* m_file = nullptr;
    QString m_error;
    int m_channels = 0;
    int m_rate = 0;
    qint64 m_announced = 0;
    qint64 m_cap = 0;
    qint64 m_read = 0;
};

struct CueDecoding {
    std::optional<CueSound> sound; // nothing when the file cannot be played
    QString error;                 // why not, in the words of libsndfile
};

// Decodes a wave file (or any format libsndfile reads). A file without a single frame, an
// unreadable one or one with an impossible rate or channel count is no sound.
CueDecoding decodeCue(const QString& path);

// What a file is at one moment: decoding again is needed only when this changes.
struct CueFileStamp {
    bool exists = false;
    bool isFile = false;
    qint64 size = -1;
    QDateTime modified;

    static CueFileStamp of(const QString& path);
    // Whether a decoder could find a sound in it at all: an empty file, a folder or nothing at
    // all is known to give none without reading.
    bool mayHoldSound() const { return isFile && size > 0; }
    bool operator==(const CueFileStamp&) const = default;
};
