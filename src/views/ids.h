#pragma once

#include <QString>

// The widgets' ids: each widget's objectName(), by which the tests, the tools and a screen
// reader's user find it. The pages and the window name their widgets from here, and the tests
// find them by the same names. A row of like widgets has a function that gives the id of one.
namespace ids {

using namespace Qt::Literals::StringLiterals;

// The window and what lies on it.
inline constexpr QLatin1StringView MainWindow = "MainForm"_L1;
inline constexpr QLatin1StringView ContestArea = "aapanel"_L1;
inline constexpr QLatin1StringView PageStack = "aabook"_L1;
inline constexpr QLatin1StringView Announcement = "anuncio"_L1;
inline constexpr QLatin1StringView AudienceScreen = "plateia"_L1;
// The join sheet of the phones (F2 with --phones).
inline constexpr QLatin1StringView JoinSheet = "folhaentrada"_L1;

// The pages.
inline constexpr QLatin1StringView Intro = "Intro"_L1;
inline constexpr QLatin1StringView Menu = "menu"_L1;
inline constexpr QLatin1StringView PhaseOne = "fase1"_L1;
inline constexpr QLatin1StringView PhaseTwo = "fase2"_L1;
inline constexpr QLatin1StringView Question = "pergunta"_L1;
inline constexpr QLatin1StringView Quotes = "fase3"_L1;
inline constexpr QLatin1StringView Puzzle = "3palavras"_L1;
inline constexpr QLatin1StringView Final = "final"_L1;
inline constexpr QLatin1StringView Inspection = "lixo"_L1;
inline constexpr QLatin1StringView Winner = "winner"_L1;

// Each phase page's title label, which leads back to the menu (the question page's, back to
// its board), and the menu's own.
inline constexpr QLatin1StringView MenuTitle = "Label1"_L1;
inline constexpr QLatin1StringView PhaseOneTitle = "Label21"_L1;
inline constexpr QLatin1StringView PhaseTwoTitle = "Label15"_L1;
inline constexpr QLatin1StringView QuestionTitle = "Label18"_L1;
inline constexpr QLatin1StringView QuotesTitle = "Label14"_L1;
inline constexpr QLatin1StringView PuzzleTitle = "Label12"_L1;
inline constexpr QLatin1StringView FinalTitle = "Label34"_L1;

// The intro page's artwork: a click opens the menu.
inline constexpr QLatin1StringView IntroArtwork = "Image16"_L1;

// The menu's picture that opens the inspection page, and its phases, 1 to 5.
inline constexpr QLatin1StringView OpenInspection = "Image11"_L1;
inline constexpr QLatin1StringView MenuPhases[] = {"Label6"_L1, "Label7"_L1, "Label8"_L1,
                                                   "Label9"_L1, "Label13"_L1};
inline QString menuPhase(int phase) {
    return QString(MenuPhases[phase - 1]);
}

// The boards of phases I (bank 1) and II (bank 2): the column headers (1 to 4), the points
// beside the rows, and the tiles, column c and row r from 1.
inline constexpr QLatin1StringView BoardHeaders[2][4] = {
    {"Label2"_L1, "Label3"_L1, "Label4"_L1, "Label5"_L1},
    {"Label22"_L1, "Label23"_L1, "Label24"_L1, "Label25"_L1}};
inline QString boardHeader(int bank, int column) {
    return QString(BoardHeaders[bank - 1][column - 1]);
}
inline constexpr QLatin1StringView PhaseOneRowValues[] = {"Label10"_L1, "Label11"_L1, "Label19"_L1,
                                                          "Label20"_L1};
inline constexpr QLatin1StringView PhaseTwoRowValue = "Label33"_L1;
inline QString tile(int bank, int column, int row) {
    return QStringLiteral("f%1t%2b%3").arg(bank).arg(column).arg(row);
}

// The question page: the heading, the card behind the question, the question, and the answers
// A to D (0 to 3), each a text over its background picture.
inline constexpr QLatin1StringView QuestionHeading = "headcap"_L1;
inline constexpr QLatin1StringView QuestionCard = "Image9"_L1;
inline constexpr QLatin1StringView QuestionText = "perguntacap"_L1;
inline constexpr QLatin1StringView AnswerTexts[] = {"Acap"_L1, "Bcap"_L1, "Ccap"_L1, "Dcap"_L1};
inline constexpr QLatin1StringView AnswerBackgrounds[] = {"botaoa"_L1, "botaob"_L1, "botaoc"_L1,
                                                          "botaod"_L1};
inline QString answer(int answer) {
    return QString(AnswerTexts[answer]);
}
inline QString answerBackground(int answer) {
    return QString(AnswerBackgrounds[answer]);
}

// The quote page: the quote, the two names and what lies between them, and the team pictures
// (slots 1 to 4) that give a team the quote's points.
inline constexpr QLatin1StringView Quote = "tobcap"_L1;
inline constexpr QLatin1StringView Tolvask = "tolvask"_L1;
inline constexpr QLatin1StringView QuoteOr = "Label16"_L1;
inline constexpr QLatin1StringView Brenmyr = "brenmyr"_L1;
inline constexpr QLatin1StringView QuoteQuestionMark = "Label17"_L1;
inline constexpr QLatin1StringView QuotePointsPictures[] = {"Image12"_L1, "Image13"_L1,
                                                            "Image14"_L1, "Image15"_L1};
inline QString quotePoints(int slot) {
    return QString(QuotePointsPictures[slot - 1]);
}

// The puzzle page: the clue, the grid's frame and its cells (row and column from 1), the guess,
// the button that scans for it, the letter timer, and the hot spots of puzzles 1 to 4.
inline constexpr QLatin1StringView Clue = "perg3pcap"_L1;
inline constexpr QLatin1StringView GridFrame = "Shape1"_L1;
inline QString cell(int row, int column) {
    return QStringLiteral("p%1l%2").arg(row).arg(column);
}
inline constexpr QLatin1StringView Guess = "essatem"_L1;
inline constexpr QLatin1StringView Scan = "Button2"_L1;
inline constexpr QLatin1StringView LetterTimer = "letrastimer"_L1;
inline constexpr QLatin1StringView PuzzleChoices[] = {"Image6"_L1, "Image7"_L1, "Image8"_L1,
                                                      "Image10"_L1};
inline QString puzzleChoice(int puzzle) {
    return QString(PuzzleChoices[puzzle - 1]);
}

// The final page: the tabs of the statement and the solution sheet, the sheet's letters and
// the answers it reveals, the figure whose double click reveals them, and each team's bet
// (slots 1 to 4) with its buttons that add it to the score or take it away.
inline constexpr QLatin1StringView FinalTabs = "finalbook"_L1;
inline constexpr QLatin1StringView Statement = "Enunciado"_L1;
inline constexpr QLatin1StringView StatementText = "Memo1"_L1;
inline constexpr QLatin1StringView Solution = "Solucao"_L1;
inline constexpr QLatin1StringView SolutionR = "Label26"_L1;
inline constexpr QLatin1StringView SolutionS = "Label27"_L1;
inline constexpr QLatin1StringView SolutionD = "Label30"_L1;
inline constexpr QLatin1StringView SolutionSecondS = "Label28"_L1;
inline constexpr QLatin1StringView SolutionPlus = "Label31"_L1;
inline constexpr QLatin1StringView SolutionOE = "Label29"_L1;
inline constexpr QLatin1StringView SolutionSmile = "Label32"_L1;
// The small marks beside the first and the last term, for a contest that gives them.
inline constexpr QLatin1StringView SolutionFirstMark = "marca1"_L1;
inline constexpr QLatin1StringView SolutionLastMark = "marca4"_L1;
inline constexpr QLatin1StringView SolutionAnswerD = "finalsd"_L1;
inline constexpr QLatin1StringView SolutionAnswerPlus = "finalsmais"_L1;
inline constexpr QLatin1StringView SolutionAnswerOE = "finaloe"_L1;
inline constexpr QLatin1StringView SolutionFigure = "Image18"_L1;
inline QString bet(int slot) {
    return QStringLiteral("bet%1").arg(slot);
}
inline QString betAdd(int slot) {
    return QStringLiteral("bf%1c").arg(slot);
}
inline QString betTakeAway(int slot) {
    return QStringLiteral("bf%1e").arg(slot);
}

// The inspection page: the banks' views (banks 1 to 4), its OK button, and the pictures the
// boards and answers are drawn from (each named as its picture).
inline QString bankView(int bank) {
    return QStringLiteral("bqfase%1").arg(bank);
}
inline constexpr QLatin1StringView InspectionOk = "Button1"_L1;
inline constexpr QLatin1StringView StockPictures[] = {"bineutro"_L1, "bicinza"_L1, "biamarelo"_L1,
                                                      "bpneutro"_L1, "bpcinza"_L1};

// The winner page: its heading and the winning team's pictures (slots 1 to 4).
inline constexpr QLatin1StringView WinnerHeading = "Label35"_L1;
inline constexpr QLatin1StringView WinnerPictures[] = {"wtarvo"_L1, "wquenda"_L1, "wmelko"_L1,
                                                       "woxbrin"_L1};
inline QString winnerPicture(int slot) {
    return QString(WinnerPictures[slot - 1]);
}

// The score panel: each team's frame, picture and score (slots 1 to 4), and its two hot spots:
// the score editor's, and presentation mode's.
inline constexpr QLatin1StringView ScorePanel = "scorepanel"_L1;
inline QString teamFrame(int slot) {
    return QStringLiteral("thl%1").arg(slot);
}
inline QString teamPicture(int slot) {
    return QStringLiteral("Image%1").arg(slot);
}
inline QString score(int slot) {
    return QStringLiteral("score%1").arg(slot);
}
inline constexpr QLatin1StringView EditScores = "Image17"_L1;
inline constexpr QLatin1StringView Presentation = "Image5"_L1;

// The score editor: its four boxes (slots 1 to 4) and its OK button.
inline constexpr QLatin1StringView ScoreEditor = "scoreform"_L1;
inline QString scoreBox(int slot) {
    return QStringLiteral("s%1").arg(slot);
}
inline constexpr QLatin1StringView ScoreEditorOk = "Button1"_L1;

} // namespace ids
