/*
 * Gives each cue its bare file name, without the folder.
 */
#include "audio/cue.h"

QString cueFileName(Cue cue) {
    switch (cue) {
    case Cue::Wrong:
        return QStringLiteral("erro.wav");
    case Cue::Right:
        return QStringLiteral("acerto.wav");
    case Cue::Buzz:
        return QStringLiteral("campainha.wav");
    case Cue::Letter:
        break;
    }
    // Letter ends here, as would a value outside the enum.
    return QStringLiteral("letra.wav");
}
