#include "app/main_window.h"

#include "app/audience_screen.h"
#include "app/frame_mark.h"
#include "app/score_editor.h"
#include "pages/final_page.h"
#include "pages/ids.h"
#include "pages/inspection_page.h"
#include "pages/intro_page.h"
#include "pages/menu_page.h"
#include "pages/puzzle_page.h"
#include "pages/question_board.h"
#include "pages/question_page.h"
#include "pages/quote_page.h"
#include "pages/score_panel.h"
#include "pages/winner_page.h"
#include "widgets/accessibility.h"
#include "widgets/failure_report.h"
#include "widgets/fonts.h"
#include "widgets/jpeg.h"
#include "widgets/label.h"
#include "widgets/page_book.h"
#include "widgets/picture.h"
#include "widgets/window_frame.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

constexpr QSize outerSize(800, 600);
constexpr QSize clientSize(792, 566);

void fillBackground(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

QString contestFolder(const QString& given) {
    QString folder = given.isEmpty() ? QCoreApplication::applicationDirPath() : given;
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

// The printable characters of Windows-1252 a bank's Portuguese text is written in.
QString bankCharacters() {
    QString characters;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        characters += QChar(c);
    characters += QStringLiteral("ªºÀÁÂÃÇÈÉÊÌÍÒÓÔÕÙÚÜàáâãçèéêìíòóôõùúü«»–—‘’“”…");
    return characters;
}

} // namespace

MainWindow::MainWindow(SoundOutput& sound, const QString& folder)
    : m_folder(contestFolder(folder)), m_contest(sound, m_folder),
      m_buzzLock(m_contest.questions(), m_contest.cues(),
                 [this](int team) { m_contest.chooseTeam(team); }) {
    zw::installAccessibleInterfaces();
    buildWindow();
    buildPages();
    wirePageBook();
    wireNavigation();
    // The buzzers hear of the host's judgement and clicks before the contest acts on them.
    wireBuzzLock();
    wireContest();
    wireScorePanel();

    // A bank that cannot be loaded stops the loading there, and the window stays on the page
    // it was built showing.
    zw::runGuarded([this] {
        loadBanks();
        m_book->setCurrentWidget(m_intro);
    });

    installFrameMark(this);
    // The keys of undo and redo reach the box with the focus first.
    qApp->installEventFilter(this);

    queueIdleWork();
}

// The window's frame and looks, and the contest area: the page book over the score panel.
void MainWindow::buildWindow() {
    setObjectName(ids::MainWindow);
    setWindowTitle(QStringLiteral("Zendrilo"));
    const QColor buttonColour = palette().color(QPalette::Button);
    fillBackground(this, buttonColour);
    setFont(zw::pixelFont(QStringLiteral("Lemondrop"), 16, QFont::Bold));
    resize(clientSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - outerSize.width()) / 2,
             area.y() + (area.height() - outerSize.height()) / 2);
    }

    // Made first, so that the contest area lies over it: the host and the room see nothing of
    // it.
    m_announcement = new zw::Label(this, ids::Announcement);
    m_announcement->setAutoSize(false);
    m_announcement->setTextColor(Qt::transparent);
    m_announcement->setGeometry(0, 0, 1, 1);

    m_contestArea = new QFrame(this);
    m_contestArea->setObjectName(ids::ContestArea);
    m_contestArea->setGeometry(0, 0, clientSize.width(), clientSize.height());
    fillBackground(m_contestArea, buttonColour);

    m_book = new zw::PageBook(m_contestArea, ids::PageBook);
    m_book->setGeometry(1, 1, 790, 406);
    fillBackground(m_book, Qt::white);

    m_scorePanel = new ScorePanel(m_contestArea, m_contest.scores());
    m_scorePanel->setGeometry(1, 407, 790, 158);
}

void MainWindow::buildPages() {
    m_inspection = new InspectionPage(m_book, m_contest.banks());
    m_questionPage = new QuestionPage(m_book, m_contest.questions());
    m_menu = new MenuPage(m_book);
    m_phaseOne = new QuestionBoard(m_book, BankLayout::PhaseOneBank, m_contest.questions());
    m_puzzlePage = new PuzzlePage(m_book, m_contest.puzzle());
    m_quotePage = new QuotePage(m_book, m_contest.quotes());
    m_phaseTwo = new QuestionBoard(m_book, BankLayout::PhaseTwoBank, m_contest.questions());
    m_intro = new IntroPage(m_book);
    m_finalPage = new FinalPage(m_book, m_contest.finalRound());
    m_winner = new WinnerPage(m_book, m_contest.scores());

    // The stored order of the pages, which ContestPage follows.
    for (zw::Page* page : std::initializer_list<zw::Page*>{
             m_questionPage, m_menu, m_phaseOne, m_inspection, m_puzzlePage, m_quotePage,
             m_phaseTwo, m_intro, m_finalPage, m_winner})
        m_book->addWidget(page);
    // The window is built showing the winner page.
    m_book->setCurrentWidget(m_winner);
}

// The page on show is the contest's page, and a state put back shows its page.
void MainWindow::wirePageBook() {
    connect(m_book, &QStackedWidget::currentChanged, this, [this](int index) {
        m_contest.showPage(ContestPage(index));
        openBuzzing();
    });
    connect(&m_contest, &Contest::restored, this, &MainWindow::showRestored);
}

// The pages' ways to the menu, to a phase, to a question and back.
void MainWindow::wireNavigation() {
    const auto toMenu = [this] { m_book->setCurrentWidget(m_menu); };
    connect(m_intro, &IntroPage::toMenu, this, toMenu);
    connect(m_menu, &MenuPage::phaseChosen, this, &MainWindow::enterPhase);
    connect(m_menu, &MenuPage::inspectionChosen, this,
            [this] { m_book->setCurrentWidget(m_inspection); });
    for (QuestionBoard* board : {m_phaseOne, m_phaseTwo}) {
        connect(board, &QuestionBoard::questionChosen, this, &MainWindow::showQuestion);
        connect(board, &QuestionBoard::backToMenu, this, toMenu);
    }
    connect(m_questionPage, &QuestionPage::backToBoard, this, &MainWindow::backToBoard);
    connect(m_inspection, &InspectionPage::backToMenu, this, toMenu);
    connect(m_quotePage, &QuotePage::backToMenu, this, toMenu);
    connect(m_puzzlePage, &PuzzlePage::backToMenu, this, toMenu);
    connect(m_finalPage, &FinalPage::backToMenu, this, toMenu);
    connect(m_winner, &WinnerPage::backToMenu, this, toMenu);
}

// The buzz lock hears who is judged right or wrong, who the host chose, and the scan's end; the
// team first to buzz is marked on the score panel and told to a screen reader.
void MainWindow::wireBuzzLock() {
    connect(m_questionPage, &QuestionPage::answerChosen, this, [this](int answer) {
        m_buzzLock.judged(questions().key() == BankLayout::keyOf(answer));
    });
    connect(m_puzzlePage, &PuzzlePage::solveChosen, &m_buzzLock, &BuzzLock::solved);
    connect(m_scorePanel, &ScorePanel::teamChosen, &m_buzzLock, &BuzzLock::teamClicked);
    connect(&m_buzzLock, &BuzzLock::firstChanged, this, [this](int team) {
        m_scorePanel->showFirst(team);
        if (!team)
            return;
        // Set afresh, so that the same team first on the next question is told again.
        m_announcement->setText(QString());
        m_announcement->setText(BuzzLock::firstText(team));
    });
    connect(m_puzzlePage, &PuzzlePage::scanChosen, &m_buzzLock, &BuzzLock::judging);
    connect(&m_contest.puzzle(), &LetterPuzzle::scanStepped, this, [this] {
        if (!puzzle().scanning())
            m_buzzLock.judged(puzzle().letterFound());
    });
}

// The host's actions on the pages, done by the contest.
void MainWindow::wireContest() {
    connect(m_questionPage, &QuestionPage::answerChosen, &m_contest, &Contest::judge);
    connect(m_questionPage, &QuestionPage::revealChosen, &m_contest, &Contest::revealAnswer);
    connect(m_quotePage, &QuotePage::nextChosen, &m_contest, &Contest::nextQuote);
    connect(m_quotePage, &QuotePage::revealChosen, &m_contest, &Contest::revealAuthor);
    connect(m_quotePage, &QuotePage::teamAwarded, &m_contest, &Contest::awardQuote);
    connect(m_puzzlePage, &PuzzlePage::puzzleChosen, &m_contest, &Contest::choosePuzzle);
    connect(m_puzzlePage, &PuzzlePage::puzzleChosen, this, &MainWindow::openBuzzing);
    connect(m_puzzlePage, &PuzzlePage::scanChosen, &m_contest, &Contest::startScan);
    connect(m_puzzlePage, &PuzzlePage::solveChosen, &m_contest, &Contest::solvePuzzle);
    connect(m_finalPage, &FinalPage::revealChosen, &m_contest, &Contest::revealFinal);
    connect(m_finalPage, &FinalPage::betApplied, &m_contest, &Contest::applyBet);
    connect(m_scorePanel, &ScorePanel::teamChosen, &m_contest, &Contest::chooseTeam);
}

// The score panel's hot spots: the score editor, presentation mode and the winner.
void MainWindow::wireScorePanel() {
    connect(m_scorePanel, &ScorePanel::editScores, this, [this] { scoreEditor().edit(); });
    connect(m_scorePanel, &ScorePanel::presentationChosen, this, &MainWindow::presentationClicked);
    connect(m_scorePanel, &ScorePanel::announce, this, &MainWindow::announceWinner);
}

// The work left after the first frame.
void MainWindow::queueIdleWork() {
    // After the first frame, the pages in the order a host meets them, then the fonts they
    // draw.
    for (zw::Page* page : std::initializer_list<zw::Page*>{
             m_menu, m_phaseOne, m_questionPage, m_phaseTwo, m_quotePage, m_puzzlePage, m_finalPage,
             m_inspection, m_winner, m_intro})
        m_idleSteps.push_back([page] { page->ensureBuilt(); });
    m_idleSteps.push_back([this] { scoreEditor(); });
    m_idleSteps.push_back([this] {
        // A question's text and answers come from the bank: every letter a Portuguese text may
        // have, in the question page's fonts.
        m_fonts = zw::fontsUsedIn(m_contestArea, m_questionPage, bankCharacters());
        warmUpNextFont();
    });
    // Then every picture the pages show, one at a time, the winners' among them: the first
    // showing of each paints without decoding it, and what the window holds does not grow as
    // the contests of a season bring each on show for the first time.
    m_idleSteps.push_back([this] {
        for (zw::Picture* picture : findChildren<zw::Picture*>())
            if (!picture->isDecoded())
                m_idleSteps.push_back([picture] { picture->picture(); });
    });
}

void MainWindow::warmUpNextFont() {
    if (m_fonts.empty())
        return;
    zw::warmUp(m_fonts.back());
    m_fonts.pop_back();
    if (!m_fonts.empty())
        m_idleSteps.push_back([this] { warmUpNextFont(); });
}

ScoreEditor& MainWindow::scoreEditor() {
    if (!m_scoreEditor)
        m_scoreEditor = new ScoreEditor(this, m_contest);
    return *m_scoreEditor;
}

void MainWindow::afterFirstFrame(std::function<void()> work) {
    const bool idle = m_idleSteps.empty();
    m_idleSteps.push_front(std::move(work));
    if (idle && m_idleStarted)
        QTimer::singleShot(0, this, &MainWindow::runIdleStep);
}

void MainWindow::prepareFirstFrame() {
    QStringList onShow = {IntroPage::artworkPath()};
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        onShow << ScorePanel::teamPicturePath(slot);
    zw::decodeEmbeddedPicturesAhead(onShow);
}

void MainWindow::buildAllPages() {
    while (runNextStep()) {
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && contestKey(watched, event))
        return true;
    // The first expose paints the whole window before it returns: what follows it is idle
    // time after the first frame.
    if (watched == windowHandle() && event->type() == QEvent::Expose && !m_idleStarted &&
        windowHandle()->isExposed()) {
        m_idleStarted = true;
        watched->removeEventFilter(this);
        // Queued twice: the frame mark, queued by the same expose, stamps the first frame
        // before any of this work.
        QTimer::singleShot(0, this,
                           [this] { QTimer::singleShot(0, this, &MainWindow::runIdleStep); });
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_idleStarted && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool MainWindow::runNextStep() {
    if (m_idleSteps.empty())
        return false;
    const std::function<void()> step = std::move(m_idleSteps.front());
    m_idleSteps.pop_front();
    zw::runGuarded(step);
    return true;
}

void MainWindow::runIdleStep() {
    if (runNextStep() && !m_idleSteps.empty())
        QTimer::singleShot(0, this, &MainWindow::runIdleStep);
}

MainWindow::~MainWindow() {
    delete m_audience;
    // The pages go before the models they show.
    delete m_scoreEditor;
    delete m_contestArea;
}

void MainWindow::loadBanks() {
    for (int bank = 1; bank <= Banks::Count; ++bank)
        banks().load(bank, m_folder + Banks::fileName(bank));
}

void MainWindow::enterPhase(int phase) {
    if (phase < 1 || phase > 5)
        return;
    m_contest.enterPhase(Phase(phase));
    if (phase == 5)
        m_finalPage->showStatement();
    static constexpr ContestPage pages[] = {ContestPage::PhaseOne, ContestPage::PhaseTwo,
                                            ContestPage::Quotes, ContestPage::Puzzle,
                                            ContestPage::Final};
    m_book->setCurrentIndex(int(pages[phase - 1]));
}

void MainWindow::showQuestion(int bank, int n) {
    m_contest.chooseQuestion(bank, n);
    m_book->setCurrentIndex(int(m_contest.page()));
}

void MainWindow::backToBoard() {
    m_contest.leaveQuestion();
    if (m_contest.phase() == Phase::DirectQuestions)
        m_book->setCurrentWidget(m_phaseOne);
    else if (m_contest.phase() == Phase::Challenges)
        m_book->setCurrentWidget(m_phaseTwo);
}

void MainWindow::openBuzzing() {
    const ContestPage page = m_contest.page();
    if (page == ContestPage::Question)
        m_buzzLock.open(BuzzLock::Round::Question);
    else if (page == ContestPage::Puzzle && puzzle().puzzleNo() > 0)
        m_buzzLock.open(BuzzLock::Round::Puzzle);
    else
        m_buzzLock.close();
}

void MainWindow::buzz(int team) {
    zw::runGuarded([&] { m_buzzLock.buzz(team); });
}

bool MainWindow::undo() {
    // The whole guess is taken back: its scan is run to its end first, unheard, so that a redo
    // does the whole guess again.
    if (m_contest.puzzle().scanning()) {
        m_contest.cues().setMuted(true);
        const auto heardAgain = qScopeGuard([this] { m_contest.cues().setMuted(false); });
        m_puzzlePage->finishScan();
    }
    return m_contest.undo();
}

bool MainWindow::redo() {
    return m_contest.redo();
}

void MainWindow::showRestored(const QString& announcement) {
    m_book->setCurrentIndex(int(m_contest.page()));
    openBuzzing();
    // Set afresh, so that the same step taken back twice is told twice.
    m_announcement->setText(QString());
    m_announcement->setText(announcement);
}

bool MainWindow::contestKey(QObject* watched, QEvent* event) {
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != this)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeyCombination typed = key->keyCombination();
    const bool undoKey = key->matches(QKeySequence::Undo);
    const bool redoKey =
        !undoKey && (key->matches(QKeySequence::Redo) ||
                     typed == (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z) ||
                     typed == (Qt::ControlModifier | Qt::Key_Y));
    if (!undoKey && !redoKey)
        return false;
    // A box with typing of its own to undo or redo keeps the keys.
    if (const auto* edit = qobject_cast<QLineEdit*>(target);
        edit && !edit->isReadOnly() &&
        (undoKey ? edit->isUndoAvailable() : edit->isRedoAvailable()))
        return false;
    if (const auto* box = qobject_cast<QPlainTextEdit*>(target);
        box && !box->isReadOnly() &&
        (undoKey ? box->document()->isUndoAvailable() : box->document()->isRedoAvailable()))
        return false;
    zw::runGuarded([&] { undoKey ? undo() : redo(); });
    return true;
}

void MainWindow::presentationClicked() {
    if (!m_audience || !m_audience->isVisible()) {
        enterPresentation();
        return;
    }
    // The audience screen is open: a double click announces the winner from the host's window as
    // it is, so its first click must not turn the window black; a click alone still does, once
    // the double-click time has passed.
    if (!m_presentationClick) {
        m_presentationClick = new QTimer(this);
        m_presentationClick->setSingleShot(true);
        connect(m_presentationClick, &QTimer::timeout, this,
                zw::guarded([this] { enterPresentation(); }));
    }
    m_presentationClick->start(QApplication::doubleClickInterval());
}

void MainWindow::announceWinner() {
    if (m_presentationClick)
        m_presentationClick->stop();
    // The audience screen open is presentation enough: the host's window need not turn black.
    const bool audienceOpen = m_audience && m_audience->isVisible();
    if (m_winner->announce(zw::isFrameless(this) || audienceOpen))
        m_book->setCurrentWidget(m_winner);
}

void MainWindow::enterPresentation() {
    fillBackground(this, Qt::black);
    zw::removeFrameInPlace(this);
    centreContestArea();
}

AudienceScreen* MainWindow::openAudienceScreen(int screenIndex) {
    if (!m_audience)
        m_audience = new AudienceScreen(m_contestArea, m_inspection);
    m_audience->open(this, screenIndex);
    return m_audience;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_audience)
        m_audience->close();
    QWidget::closeEvent(event);
}

void MainWindow::centreContestArea() {
    // Without a frame the outer size is the window's own size; reading it from the window
    // itself does not wait for the window manager to report the frame gone.
    m_contestArea->move((width() - m_contestArea->width()) / 2,
                        (height() - m_contestArea->height()) / 2);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Under a window manager the frameless window takes its final size a moment later.
    if (zw::isFrameless(this))
        centreContestArea();
}
