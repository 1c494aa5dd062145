/*
 * Judges the sound cue files of a contest folder and words the result for the host in Portuguese.
 * For each cue, checkCues builds a path and checkCue decodes the file, then settles on one message
 * and whether it counts as a problem. Reports keep the fixed cue order, and a failed cue does not
 * stop the ones after it.
 */
#include "checker/cue_check.h"

#include "audio/cue.h"
#include "audio/cue_sound.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Instead = QStringLiteral("o programa toca o som padrão do sistema no lugar dele");

// Two decimals with a decimal comma, so 1.5 becomes "1,50 s".
QString seconds(double s) {
    return QString::number(s, 'f', 2).replace(u'.', u',') + QStringLiteral(" s");
}

// The buzzers' buzz: a contest may leave it out.
const QString BuzzInstead = QStringLiteral("o programa toca a sua própria campainha no lugar dele");

CueReport checkCue(const QString& path, Cue cue) {
    CueReport report;
    report.path = path;
    const QFileInfo info(path);
    const CueDecoding decoded = decodeCue(path);
    const QString instead = cue == Cue::Buzz ? BuzzInstead : Instead;
    // The decoder decides; QFileInfo only picks the wording. Just a missing buzz is excused: a
    // buzz file that exists but does not decode is still a problem.
    if (!decoded.sound) {
        report.problem = true;
        if (!info.exists() && cue == Cue::Buzz) {
            report.problem = false;
            report.message = QStringLiteral("opcional, não encontrado: com campainhas ") + instead;
        } else if (!info.exists())
            report.message = QStringLiteral("arquivo não encontrado: ") + instead;
        else if (!info.isFile())
            report.message = QStringLiteral("não é um arquivo: ") + instead;
        else
            report.message = QStringLiteral("não é um som que o programa saiba tocar: ") + instead;
        return report;
    }
    const CueSound& sound = *decoded.sound;
    const QString channels = sound.channels == 1 ? QStringLiteral("mono")
                             : sound.channels == 2
                                 ? QStringLiteral("estéreo")
                                 : QStringLiteral("%1 canais").arg(sound.channels);
    const QString what = QStringLiteral("som de %1 (%2 Hz, %3)")
                             .arg(seconds(sound.seconds()))
                             .arg(sound.rate)
                             .arg(channels);
    // Tested before the peak, so a long sound that is also silent is reported only as cut.
    if (sound.cut) {
        report.problem = true;
        report.message = QStringLiteral("som de mais de %1 s: o programa toca só os primeiros %1 s")
                             .arg(CueSound::MaxSeconds);
    } else if (sound.peak() < SilentPeak) {
        report.problem = true;
        report.message = what + QStringLiteral(", mas silencioso: nada se ouve");
    } else {
        report.message = what;
    }
    return report;
}

} // namespace

QList<CueReport> checkCues(const QString& folder) {
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QList<CueReport> reports;
    for (const Cue cue : {Cue::Wrong, Cue::Right, Cue::Letter, Cue::Buzz}) {
        const QString file = cueFileName(cue);
        // With no folder the bare file name is reported, without a leading "./".
        reports << checkCue(folder.isEmpty() ? file : dir.filePath(file), cue);
    }
    return reports;
}
