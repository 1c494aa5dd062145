#pragma once

#include <QList>
#include <QString>

// One of the cue files beside the banks, read as the program reads it.
struct CueReport {
    QString path;
    // What the host should know: the sound's duration and format when it plays, or why it will
    // not sound as meant (then problem is set).
    QString message;
    bool problem = false;
};

// A cue quieter than this (peak, of full scale) is heard as nothing.
constexpr float SilentPeak = 0.001f;

// "erro.wav", "acerto.wav", "letra.wav" and the buzzers' optional "campainha.wav" of a folder
// ("" is the current folder), in that order.
QList<CueReport> checkCues(const QString& folder);
