#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A cue file decoded into memory: interleaved float samples at the file's own rate and
// channel count. Qt Core and libsndfile only, so that the checker reads cues as the program does.
struct CueSound {
    // Longer recordings are cut here: a cue is a few seconds, and a huge or damaged file must
    // neither hang the show nor fill the memory.
    static constexpr int MaxSeconds = 30;
    static constexpr int MaxChannels = 8;
    static constexpr int MinRate = 1000;
    static constexpr int MaxRate = 384000;

    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    bool cut = false; // longer than MaxSeconds

    qint64 frames() const { return channels ? qint64(samples.size()) / channels : 0; }
    double seconds() const { return rate ? double(frames()) / rate : 0.0; }
    // The loudest sample, 0 to 1.
    float peak() const;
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
    qint64 size = -1;
    QDateTime modified;

    static CueFileStamp of(const QString& path);
    bool operator==(const CueFileStamp&) const = default;
};
