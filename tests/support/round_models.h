#pragma once

// The models of one contest on banks written as lines, without a window: the rounds as the
// window's pages drive them.
#include "contest/banks.h"
#include "contest/cues.h"
#include "contest/final_round.h"
#include "contest/letter_puzzle.h"
#include "contest/question_round.h"
#include "contest/quote_round.h"
#include "contest/scores.h"
#include "support/recording_sound.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

struct RoundModels {
    QTemporaryDir dir;
    Banks banks;
    Scores scores;
    RecordingSound sound;
    Cues cues{sound, QString()};
    QuestionRound questions{banks, scores, cues};
    QuoteRound quotes{banks, scores, cues};
    LetterPuzzle puzzle{banks, scores, cues};
    FinalRound final{scores, cues};

    // Writes the lines as the bank's file, CR LF, and loads it.
    void setBank(int bank, const QStringList& lines) {
        const QString path = dir.filePath(QStringLiteral("bank%1").arg(bank));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the bank");
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1());
        file.close();
        banks.load(bank, path);
    }
    // Plays the cue the sound timer holds, as its tick would.
    QStringList heard() {
        if (cues.timerRunning())
            cues.tick();
        return sound.played;
    }
};

// A question bank of the given number of questions, every key "2" (answer B).
inline QStringList questionBank(int questions) {
    QStringList lines{QStringLiteral("heading")};
    for (int n = 1; n <= questions; ++n)
        lines << QStringLiteral("Q%1").arg(n) << QStringLiteral("A") << QStringLiteral("B")
              << QStringLiteral("C") << QStringLiteral("D") << QStringLiteral("2");
    return lines;
}
