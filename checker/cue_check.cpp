#include "cue_check.h"

#include "audio/cue_sound.h"
#include "contest/cues.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Instead = QStringLiteral("o programa toca o som padrão do sistema no lugar dele");

QString seconds(double s) {
    return QString::number(s, 'f', 2).replace(u'.', u',') + QStringLiteral(" s");
}

CueReport checkCue(const QString& path) {
    CueReport report;
    report.path = path;
    const QFileInfo info(path);
    const CueDecoding decoded = decodeCue(path);
    if (!decoded.sound) {
        report.problem = true;
        if (!info.exists())
            report.message = QStringLiteral("arquivo não encontrado: ") + Instead;
        else if (!info.isFile())
            report.message = QStringLiteral("não é um arquivo: ") + Instead;
        else
            report.message = QStringLiteral("não é um som que o programa saiba tocar: ") + Instead;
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
    for (const Cue cue : allCues) {
        const QString file = cueFileName(cue);
        reports << checkCue(folder.isEmpty() ? file : dir.filePath(file));
    }
    return reports;
}
