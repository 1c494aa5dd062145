#pragma once

#include <QString>
#include <QtGlobal>

// The contest's program-wide variables. Everything starts at zero, false or empty, and
// nothing resets the whole set while the program runs: each phase resets only its own.
struct GameState {
    QString AppFolder;    // the executable's folder, ending with the path separator
    QString AnswerKey;    // key line of the question on show
    QString CategoryName; // category of the question on show
    qint32 QuoteNo = 0;   // quote on show in phase III; 0 before the first
    qint32 PuzzleNo = 0;  // puzzle on show in phase IV
    qint32 QuestionNo = 0;
    qint32 Points = 0;       // points at stake for the question on show
    qint32 CurrentTeam = 0;  // selected team slot 1 to 4; 0 for none
    qint32 PendingSound = 0; // cue waiting for the sound timer
    qint32 Phase = 0;        // phase in progress; 0 before any
    qint32 ScanCell = 0;     // next cell the letter scan examines
    bool LetterFound = false;
    bool CellHit = false;
    // Working variables of the puzzle set-up; nothing carries from one set-up to the next.
    char CurrentChar = 0;
    QString LetterText;
    QString Word1;
    QString Word2;
    QString Word3;
    qint32 LetterPos = 0;
    bool WordRunning = false;
    bool Halved = false;    // phase I points already halved for the question on show
    bool StealOpen = false; // phase II: the next team picture clicked takes the points
};
