#pragma once

#include "banks/banks.h"
#include "contest/cues.h"
#include "contest/final_round.h"
#include "contest/letter_puzzle.h"
#include "contest/question_round.h"
#include "contest/quote_round.h"
#include "contest/scores.h"
#include "support/bank_lines.h"
#include "support/recording_sound.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

// Writes the lines into the folder as the bank's file, CR LF; its path.
inline QString writeBank(const QTemporaryDir& dir, int bank, const QStringList& lines) {
    QString path = dir.filePath(QStringLiteral("bank%1").arg(bank));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the bank");
    file.write(lines.join(QStringLiteral("\r\n")).toLatin1());
    return path;
}

// The models of one contest on banks written as lines, without a window: the rounds as the
// window's pages drive them.
struct RoundModels {
    QTemporaryDir dir;
    Banks banks;
    Scores scores;
    RecordingSound sound;
    Cues cues{sound};
    QuestionRound questions{banks, scores, cues};
    QuoteRound quotes{banks, scores, cues};
    LetterPuzzle puzzle{banks, scores, cues};
    FinalRound final{scores, cues};

    void setBank(int bank, const QStringList& lines) {
        banks.load(bank, writeBank(dir, bank, lines));
    }
    // Plays the cue the sound timer holds, as its tick would.
    QStringList heard() {
        if (cues.timerRunning())
            cues.tick();
        return sound.played;
    }
};
