#include "app/main_window.h"

#include "app/audience_screen.h"
#include "app/frame_mark.h"
#include "app/score_editor.h"
#include "pages/final_page.h"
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
#include "widgets/page_book.h"
#include "widgets/picture.h"
#include "widgets/window_frame.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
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
    : m_folder(contestFolder(folder)), m_cues(sound, m_folder),
      m_questions(m_banks, m_scores, m_cues), m_quotes(m_banks, m_scores, m_cues),
      m_puzzle(m_banks, m_scores, m_cues), m_final(m_scores, m_cues) {
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Zendrilo"));
    const QColor buttonFace = palette().color(QPalette::Button);
    fillBackground(this, buttonFace);
    setFont(pixelFont(QStringLiteral("Lemondrop"), 16, QFont::Bold));
    resize(clientSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - outerSize.width()) / 2,
             area.y() + (area.height() - outerSize.height()) / 2);
    }

    m_contestArea = new QFrame(this);
    m_contestArea->setObjectName(QStringLiteral("aapanel"));
    m_contestArea->setGeometry(0, 0, clientSize.width(), clientSize.height());
    fillBackground(m_contestArea, buttonFace);

    m_book = new PageBook(m_contestArea, QStringLiteral("aabook"));
    m_book->setGeometry(1, 1, 790, 406);
    fillBackground(m_book, Qt::white);

    m_scorePanel = new ScorePanel(m_contestArea, m_scores);
    m_scorePanel->setGeometry(1, 407, 790, 158);

    m_inspection = new InspectionPage(m_book, m_banks);
    m_questionPage = new QuestionPage(m_book, m_questions);
    m_menu = new MenuPage(m_book);
    m_phaseOne = new QuestionBoard(m_book, BankLayout::PhaseOneBank, m_questions);
    m_puzzlePage = new PuzzlePage(m_book, m_puzzle);
    m_quotePage = new QuotePage(m_book, m_quotes);
    m_phaseTwo = new QuestionBoard(m_book, BankLayout::PhaseTwoBank, m_questions);
    m_intro = new IntroPage(m_book);
    m_finalPage = new FinalPage(m_book, m_final);
    m_winner = new WinnerPage(m_book, m_scores);

    // The stored order of the pages.
    for (Page* page : std::initializer_list<Page*>{m_questionPage, m_menu, m_phaseOne, m_inspection,
                                                   m_puzzlePage, m_quotePage, m_phaseTwo, m_intro,
                                                   m_finalPage, m_winner})
        m_book->addPage(page);
    // The window is built showing the winner page.
    m_book->showPage(m_winner);

    const auto toMenu = [this] { m_book->showPage(m_menu); };
    connect(m_intro, &IntroPage::toMenu, this, toMenu);
    connect(m_menu, &MenuPage::phaseChosen, this, &MainWindow::enterPhase);
    connect(m_menu, &MenuPage::inspectionChosen, this, [this] { m_book->showPage(m_inspection); });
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
    connect(m_scorePanel, &ScorePanel::teamChosen, &m_questions, &QuestionRound::chooseTeam);
    connect(m_scorePanel, &ScorePanel::editScores, this, [this] { scoreEditor().edit(); });
    connect(m_scorePanel, &ScorePanel::presentationChosen, this, &MainWindow::presentationClicked);
    connect(m_scorePanel, &ScorePanel::announce, this, &MainWindow::announceWinner);

    // A bank that cannot be loaded stops the loading there, and the window stays on the page
    // it was built showing.
    runGuarded([this] {
        loadBanks();
        m_book->showPage(m_intro);
    });

    installFrameMark(this);

    // After the first frame, the pages in the order a host meets them, then the faces they
    // draw.
    for (Page* page :
         std::initializer_list<Page*>{m_menu, m_phaseOne, m_questionPage, m_phaseTwo, m_quotePage,
                                      m_puzzlePage, m_finalPage, m_inspection, m_winner, m_intro})
        m_idleSteps.push_back([page] { page->ensureBuilt(); });
    m_idleSteps.push_back([this] { scoreEditor(); });
    m_idleSteps.push_back([this] {
        // A question's text and answers come from the bank: every letter a Portuguese text may
        // have, in the question page's faces.
        m_faces = facesIn(m_contestArea, m_questionPage, bankCharacters());
        warmUpNextFace();
    });
    // Then every picture the pages show, one at a time, the winners' among them: the first
    // showing of each paints without decoding it, and what the window holds does not grow as
    // the contests of a season bring each on show for the first time.
    m_idleSteps.push_back([this] {
        for (Picture* picture : findChildren<Picture*>())
            if (!picture->isDecoded())
                m_idleSteps.push_back([picture] { picture->picture(); });
    });
}

void MainWindow::warmUpNextFace() {
    if (m_faces.empty())
        return;
    warmUp(m_faces.back());
    m_faces.pop_back();
    if (!m_faces.empty())
        m_idleSteps.push_back([this] { warmUpNextFace(); });
}

ScoreEditor& MainWindow::scoreEditor() {
    if (!m_scoreEditor)
        m_scoreEditor = new ScoreEditor(this, m_scores);
    return *m_scoreEditor;
}

void MainWindow::afterFirstFrame(std::function<void()> work) {
    const bool idle = m_idleSteps.empty();
    m_idleSteps.push_front(std::move(work));
    if (idle && m_idleStarted)
        QTimer::singleShot(0, this, &MainWindow::runIdleStep);
}

void MainWindow::buildAllPages() {
    while (runNextStep()) {
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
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
    runGuarded(step);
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
        m_banks.load(bank, m_folder + Banks::fileName(bank));
}

void MainWindow::enterPhase(int phase) {
    switch (phase) {
    case 1:
    case 2:
        m_book->showPage(phase == 1 ? m_phaseOne : m_phaseTwo);
        m_questions.enterBoard(phase);
        return;
    case 3:
        m_quotes.enter();
        m_book->showPage(m_quotePage);
        break;
    case 4:
        m_puzzle.setUp(1);
        m_book->showPage(m_puzzlePage);
        break;
    case 5:
        m_final.enter();
        m_finalPage->showStatement();
        m_book->showPage(m_finalPage);
        break;
    default:
        return;
    }
    m_questions.setPhase(phase);
}

void MainWindow::showQuestion(int bank, int n) {
    m_questions.choose(bank, n);
    m_book->showPage(m_questionPage);
}

void MainWindow::backToBoard() {
    m_questions.leave();
    if (m_questions.phase() == 1)
        m_book->showPage(m_phaseOne);
    else if (m_questions.phase() == 2)
        m_book->showPage(m_phaseTwo);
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
                guarded([this] { enterPresentation(); }));
    }
    m_presentationClick->start(QApplication::doubleClickInterval());
}

void MainWindow::announceWinner() {
    if (m_presentationClick)
        m_presentationClick->stop();
    // The audience screen open is presentation enough: the host's window need not turn black.
    const bool audienceOpen = m_audience && m_audience->isVisible();
    if (m_winner->announce(isFrameless(this) || audienceOpen))
        m_book->showPage(m_winner);
}

void MainWindow::enterPresentation() {
    fillBackground(this, Qt::black);
    removeFrameInPlace(this);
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
    if (isFrameless(this))
        centreContestArea();
}
