#pragma once

#include <QString>

// Where each phase finds its records in its bank. Line 0 is the bank's heading, which no phase
// reads; records follow it without gaps.
namespace BankLayout {

// Bank numbers, also the files' names: bqfase1.txt to bqfase4.txt.
inline constexpr int BankCount = 4;
inline constexpr int PhaseOneBank = 1;
inline constexpr int PhaseTwoBank = 2;
inline constexpr int QuoteBank = 3;
inline constexpr int PuzzleBank = 4;

inline QString fileName(int bank) {
    return QStringLiteral("bqfase%1.txt").arg(bank);
}

// Questions (banks 1 and 2): six lines each, the question, answers A to D and the key, the
// number of the right answer ("1" to "4").
inline constexpr int QuestionLines = 6;
inline constexpr int PhaseOneQuestions = 16;
inline constexpr int PhaseTwoQuestions = 8;
inline constexpr int Answers = 4;
constexpr int questionLine(int n) {
    return QuestionLines * n - 5;
}
constexpr int answerLine(int n, int answer) { // answer 0 (A) to 3 (D)
    return QuestionLines * n - 4 + answer;
}
constexpr int keyLine(int n) {
    return QuestionLines * n;
}
inline QString keyOf(int answer) {
    return QString::number(answer + 1);
}

// Quotes (bank 3): the quote, then its author's name, as many as the bank holds.
inline constexpr int QuoteLines = 2;
constexpr int quoteLine(int n) {
    return QuoteLines * n - 1;
}
constexpr int authorLine(int n) {
    return QuoteLines * n;
}
inline const QString Tolvask = QStringLiteral("Tolvask");
inline const QString Brenmyr = QStringLiteral("Brenmyr");

// Puzzles (bank 4): the clue, then three words, each ended by the end mark; a grid row has
// room for WordLetters letters.
inline constexpr int PuzzleLines = 4;
inline constexpr int Puzzles = 4;
inline constexpr int Words = 3;
inline constexpr int WordLetters = 13;
inline constexpr QChar EndMark = u'-';
constexpr int clueLine(int n) {
    return PuzzleLines * n - 3;
}
constexpr int wordLine(int n, int word) { // word 1 to 3
    return PuzzleLines * n - 3 + word;
}

// Lines of a bank the phases read at most; bank 3 is read as far as the host goes.
constexpr int lastLineRead(int bank) {
    return bank == PhaseOneBank   ? keyLine(PhaseOneQuestions)
           : bank == PhaseTwoBank ? keyLine(PhaseTwoQuestions)
           : bank == PuzzleBank   ? wordLine(Puzzles, Words)
                                  : -1;
}

} // namespace BankLayout
