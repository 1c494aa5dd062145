#pragma once

#include "contest/buzz_hold.h"
#include "contest/contest.h"
#include "widgets/fonts.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <memory>

class AudienceScreen;
class ContestJournal;
class FinalPage;
class HostKeys;
class HostLayer;
class InspectionPage;
class IntroPage;
class MenuPage;
class PuzzlePage;
class QFrame;
class QTimer;
class QuestionBoard;
class QuestionPage;
class QuotePage;
class ScoreEditor;
class ScorePanel;
class WinnerPage;

namespace zw {
class Label;
class PageStack;
} // namespace zw

// The main window: it owns the contest, shows the page the host's last request calls for over
// the score panel, takes host steps back and does them again (Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y),
// prints the evening's report (Ctrl+P), and has presentation mode.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // folder: where the banks and sounds are; empty for the executable's own folder. Without a
    // sound output the cues are silent until startDevices() loads one.
    explicit MainWindow(const QString& folder = {});
    MainWindow(SoundOutput& sound, const QString& folder = {});
    ~MainWindow() override;

    // The contest's folder, ending with the path separator.
    QString folder() const { return m_folder; }

    Contest& contest() { return m_contest; }
    Banks& banks() { return m_contest.banks(); }
    Scores& scores() { return m_contest.scores(); }
    Cues& cues() { return m_contest.cues(); }
    QuestionRound& questions() { return m_contest.questions(); }
    QuoteRound& quotes() { return m_contest.quotes(); }
    LetterPuzzle& puzzle() { return m_contest.puzzle(); }
    FinalRound& finalRound() { return m_contest.finalRound(); }
    // Made when first asked for: after the first frame, or when the host opens it.
    ScoreEditor& scoreEditor();
    zw::PageStack& pages() { return *m_stack; }
    // The page shown for a contest page.
    QWidget* pageOf(ContestPage page) const;

    // What the first frame shows and can be made before the application exists, started on
    // another thread: its pictures decoded.
    static void prepareFirstFrame();
    // Start-up builds what the first frame shows: the window, the page on show and the score
    // panel. The other pages are built, and the fonts they draw warmed up, in idle time after
    // the first frame; this does all that is left of it now.
    void buildAllPages();
    // Runs work once the first frame is on screen, before the rest of what is left to build.
    void afterFirstFrame(std::function<void()> work);
    // Once the first frame is on screen: the devices started, then the journal read and the
    // contest offered to resume (when it did not end normally).
    void startAfterFirstFrame(ContestJournal& journal);
    // The device plugins, loaded now: the sound output (its cues decoded and the sound device
    // opened in the background) and the game controllers. Without the sound plugin the contest
    // goes on silently, as without a sound server, and the host is told once where a host looks:
    // in the window's title, which neither covers the contest nor waits for a click in the
    // middle of a show. Once; a window made with a sound output of its own keeps it.
    void startDevices();
    // The window's contest kept in a journal (path: its file; empty for the folder's own in the
    // user's state folder): the box that offers to resume it, the title's note when it cannot be
    // written, the end written when the window closes.
    std::unique_ptr<ContestJournal> makeJournal(const QString& path = {});
    bool startUpFinished() const { return m_idleSteps.empty(); }

    // The host's undo and redo: a scan still running is finished out of sight and taken back
    // whole. False when there was no step to take back or do again.
    bool undo();
    bool redo();

    // A team's buzzer (1 to 4), a key or a device, pressed at that moment of the steady clock
    // (ns), as the contest takes it; a failure is reported as a click's is.
    void buzz(int team, qint64 pressedAtNs, BuzzSource source = BuzzSource::Key);
    // Every buzz goes through it: held while a phone may still deliver an earlier press.
    BuzzHold& buzzHold() { return m_buzzHold; }
    // Whether a buzz may count on the page on show, so that the buzzer keys are taken.
    bool buzzing() const { return m_contest.buzzLock().applies(); }

    // Ctrl+P: the report of the contest being played, from its record as it is on disk now, on
    // a printer the host chooses in the desktop's print dialog ("Print to file" gives a PDF); a
    // box says so when there is no record yet.
    void printReport();

    // Presentation mode: black, frameless, the contest area centred in the window.
    void enterPresentation();

    // Opens the audience screen on the screen of that index (negative: the first screen that is
    // not this window's) and returns it; it closes with this window.
    AudienceScreen* openAudienceScreen(int screenIndex = -1);
    // The audience screen, when it was opened.
    AudienceScreen* audienceScreen() const { return m_audience; }

    // What the host alone sees over the contest area (the map, the keys' mark, the private
    // marks), and the host's keys.
    HostLayer& hostLayer() { return *m_hostLayer; }
    HostKeys& hostKeys() { return *m_hostKeys; }

signals:
    // The game controllers' input, once its plugin is loaded: for the buzzer check.
    void buzzersStarted(BuzzerInput* input);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Makes the folder's contest file current; the failure's message when it is refused.
    QString readContestSetup();
    void loadBanks();
    void enterPhase(int phase);
    void showRestored(const QString& announcement);
    // Ctrl+Z and its like, unless the edit box with the focus has typing of its own to undo.
    bool contestKey(QObject* watched, QEvent* event);
    void showQuestion(int bank, int n);
    void backToBoard();
    void announceWinner();
    void presentationClicked();
    void centreContestArea();
    // A buzz the hold let go, taken by the contest as a click is (a failure reported).
    void releaseBuzz(int team, qint64 pressedAtNs, BuzzSource source);
    // One step of the work left after the first frame, then the next from a zero timer, so that
    // the host's first clicks go between them.
    void runIdleStep();
    // Runs the next step of that work; false when none was left.
    bool runNextStep();
    void warmUpNextFont();
    void buildWindow();
    void buildPages();
    void wirePageStack();
    void wireNavigation();
    void wireFirstBuzz();
    void wireContest();
    void wireScorePanel();
    void queueIdleWork();

    QString m_folder;
    // The journal makeJournal() made, whose record the report is printed from.
    QPointer<ContestJournal> m_journal;
    // The devices the plugins bring, let go after the contest: the buzzers first, then the sound
    // output, whose end may end SDL as a whole.
    std::unique_ptr<SoundOutput> m_soundOutput;
    std::vector<std::unique_ptr<BuzzerInput>> m_buzzers;
    BuzzHold m_buzzHold{[this](int team, qint64 pressedAtNs, BuzzSource source) {
        releaseBuzz(team, pressedAtNs, source);
    }};
    bool m_devicesStarted = false;
    Contest m_contest;

    QFrame* m_contestArea;
    zw::PageStack* m_stack;
    // The page shown for each ContestPage.
    std::array<QWidget*, 10> m_pageOf{};
    QuestionPage* m_questionPage;
    MenuPage* m_menu;
    QuestionBoard* m_phaseOne;
    InspectionPage* m_inspection;
    PuzzlePage* m_puzzlePage;
    QuotePage* m_quotePage;
    QuestionBoard* m_phaseTwo;
    IntroPage* m_intro;
    FinalPage* m_finalPage;
    WinnerPage* m_winner;
    ScorePanel* m_scorePanel;
    // What a screen reader is told of an undo or a redo; no part of the contest area.
    zw::Label* m_announcement;
    ScoreEditor* m_scoreEditor = nullptr;
    AudienceScreen* m_audience = nullptr;
    HostLayer* m_hostLayer = nullptr;
    HostKeys* m_hostKeys = nullptr;
    // With the audience screen open, the click of a double click on the presentation hot spot
    // waits here until it is known not to be the start of the winner's announcement.
    QTimer* m_presentationClick = nullptr;
    std::deque<std::function<void()>> m_idleSteps;
    bool m_idleStarted = false;
    std::vector<zw::FontUse> m_fonts;
};
