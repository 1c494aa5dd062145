#pragma once

#include "banks/banks.h"
#include "shell/game_state.h"

#include <QWidget>
#include <memory>

class FinalPhase;
class InspectionPage;
class IntroPage;
class LetterPuzzle;
class MenuPage;
class PageBook;
class QFrame;
class QuestionBoard;
class QuestionPage;
class QuotePhase;
class Scoreboard;
class SoundCues;
class SoundOutput;
class WinnerPage;
struct Contest;

// The main window: the page book over the score panel, and presentation mode.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    // appFolder: where the banks and sounds are; empty for the executable's own folder.
    TMainForm(SoundOutput& sound, const QString& appFolder = {});
    ~TMainForm() override;

    void FormCreate();
    void LoadBanks();
    // Presentation mode: black, frameless, the contest area centred in the window.
    void Image5Click();

    GameState state;
    Banks banks;

    QFrame* aapanel;
    PageBook* aabook;
    Scoreboard* scorepanel;
    SoundCues* cues;

    QuestionPage* pergunta;
    MenuPage* menu;
    QuestionBoard* fase1;
    InspectionPage* lixo;
    LetterPuzzle* palavras;
    QuotePhase* fase3;
    QuestionBoard* fase2;
    IntroPage* intro;
    FinalPhase* final;
    WinnerPage* winner;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreContestArea();

    QString m_folder;
    std::unique_ptr<Contest> m_contest;
};
