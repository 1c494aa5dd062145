#include "app/main_window.h"

#include "app/app_log.h"
#include "app/host_keys.h"
#include "app/plugin_loader.h"
#include "app/startup_probe.h"
#include "banks/contest_setup.h"
#include "base/failure.h"
#include "journal/contest_journal.h"
#include "journal/evening_record.h"
#include "report/evening_report.h"
#include "views/audience_screen.h"
#include "views/final_page.h"
#include "views/host_layer.h"
#include "views/host_map.h"
#include "views/ids.h"
#include "views/inspection_page.h"
#include "views/intro_page.h"
#include "views/menu_page.h"
#include "views/puzzle_page.h"
#include "views/question_board.h"
#include "views/question_page.h"
#include "views/quote_page.h"
#include "views/resume_box.h"
#include "views/score_editor.h"
#include "views/score_panel.h"
#include "views/winner_page.h"
#include "widgets/accessibility.h"
#include "widgets/failure_report.h"
#include "widgets/fonts.h"
#include "widgets/hot_spot.h"
#include "widgets/jpeg.h"
#include "widgets/label.h"
#include "widgets/page_stack.h"
#include "widgets/picture.h"
#include "widgets/window_frame.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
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

MainWindow::MainWindow(SoundOutput& sound, const QString& folder) : MainWindow(folder) {
    m_contest.cues().setOutput(&sound);
    m_devicesStarted = true;
}

MainWindow::MainWindow(const QString& folder) : m_folder(contestFolder(folder)) {
    // The contest's own names, pictures, authors and final, before anything shows them.
    const QString setupFailure = readContestSetup();
    zw::installAccessibleInterfaces();
    buildWindow();
    buildPages();
    wirePageStack();
    wireNavigation();
    wireFirstBuzz();
    wireContest();
    wireScorePanel();

    // A bank that cannot be loaded stops the loading there, and the window stays on the page
    // it was built showing.
    zw::runGuarded([this] {
        loadBanks();
        m_contest.showPage(ContestPage::Intro);
    });
    // A contest file that cannot be read leaves the program's own contest, and the show goes on.
    if (!setupFailure.isEmpty())
        zw::reportFailure(setupFailure);

    installStartupProbe(this);
    // The keys of undo and redo reach the box with the focus first.
    qApp->installEventFilter(this);
    // The host's map, marks and keys: what the host alone sees and types.
    zw::setHostActionSource(host_map::actionOf);
    m_hostLayer = new HostLayer(this, m_contestArea, m_contest);
    m_hostKeys = new HostKeys(this, m_contest, *m_hostLayer);
    qApp->installEventFilter(m_hostKeys);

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

    m_stack = new zw::PageStack(m_contestArea, ids::PageStack);
    m_stack->setGeometry(1, 1, 790, 406);
    fillBackground(m_stack, Qt::white);

    m_scorePanel = new ScorePanel(m_contestArea, m_contest.scores());
    m_scorePanel->setGeometry(1, 407, 790, 158);
}

void MainWindow::buildPages() {
    m_inspection = new InspectionPage(m_stack, m_contest.banks());
    m_questionPage = new QuestionPage(m_stack, m_contest.questions());
    m_menu = new MenuPage(m_stack);
    m_phaseOne = new QuestionBoard(m_stack, BankLayout::PhaseOneBank, m_contest.questions());
    m_puzzlePage = new PuzzlePage(m_stack, m_contest.puzzle());
    m_quotePage = new QuotePage(m_stack, m_contest.quotes());
    m_phaseTwo = new QuestionBoard(m_stack, BankLayout::PhaseTwoBank, m_contest.questions());
    m_intro = new IntroPage(m_stack);
    m_finalPage = new FinalPage(m_stack, m_contest.finalRound());
    m_winner = new WinnerPage(m_stack, m_contest.scores());

    const std::pair<ContestPage, zw::Page*> pages[] = {
        {ContestPage::Question, m_questionPage}, {ContestPage::Menu, m_menu},
        {ContestPage::PhaseOne, m_phaseOne},     {ContestPage::Inspection, m_inspection},
        {ContestPage::Puzzle, m_puzzlePage},     {ContestPage::Quotes, m_quotePage},
        {ContestPage::PhaseTwo, m_phaseTwo},     {ContestPage::Intro, m_intro},
        {ContestPage::Final, m_finalPage},       {ContestPage::Winner, m_winner}};
    for (const auto& [contestPage, page] : pages) {
        m_stack->addWidget(page);
        m_pageOf[std::size_t(contestPage)] = page;
    }
    // The window is built showing the winner page.
    m_stack->setCurrentWidget(m_winner);
}

// The page on show is the contest's page; a state put back is told to a screen reader.
void MainWindow::wirePageStack() {
    connect(&m_contest, &Contest::pageChanged, this,
            [this](ContestPage page) { m_stack->setCurrentWidget(pageOf(page)); });
    connect(&m_contest, &Contest::restored, this, &MainWindow::showRestored);
}

QWidget* MainWindow::pageOf(ContestPage page) const {
    return m_pageOf.at(std::size_t(page));
}

// The pages' ways to the menu, to a phase, to a question and back.
void MainWindow::wireNavigation() {
    const auto toMenu = [this] { m_contest.showPage(ContestPage::Menu); };
    connect(m_intro, &IntroPage::toMenu, this, toMenu);
    connect(m_menu, &MenuPage::phaseChosen, this, &MainWindow::enterPhase);
    connect(m_menu, &MenuPage::inspectionChosen, this,
            [this] { m_contest.showPage(ContestPage::Inspection); });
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

// The team first to buzz is marked on the score panel and told to a screen reader.
void MainWindow::wireFirstBuzz() {
    connect(&m_contest.buzzLock(), &BuzzLock::firstChanged, this, [this](int team) {
        m_scorePanel->showFirst(team);
        if (!team)
            return;
        // Set afresh, so that the same team first on the next question is told again.
        m_announcement->setText(QString());
        m_announcement->setText(BuzzLock::firstText(team));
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
    connect(m_puzzlePage, &PuzzlePage::scanChosen, &m_contest, &Contest::startScan);
    connect(m_puzzlePage, &PuzzlePage::solveChosen, &m_contest, &Contest::solvePuzzle);
    connect(m_finalPage, &FinalPage::revealChosen, &m_contest, &Contest::revealFinal);
    connect(m_finalPage, &FinalPage::betTyped, &m_contest, &Contest::typeBet);
    connect(m_finalPage, &FinalPage::betApplied, &m_contest, &Contest::applyBet);
    connect(m_scorePanel, &ScorePanel::teamChosen, &m_contest, &Contest::clickTeam);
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

void MainWindow::startAfterFirstFrame(ContestJournal& journal) {
    // Each goes before the work already waiting: the devices, then the journal.
    afterFirstFrame([&journal] { journal.start(); });
    afterFirstFrame([this] { startDevices(); });
}

void MainWindow::startDevices() {
    if (m_devicesStarted)
        return;
    m_devicesStarted = true;
    PluginLoader loader;
    if (auto* plugin = loader.load<SoundPlugin>(QStringLiteral("zendrilo-sound.so"))) {
        m_soundOutput = plugin->startSoundOutput(m_folder, [] { QApplication::beep(); });
        m_contest.cues().setOutput(m_soundOutput.get());
    } else {
        qCWarning(appLog, "Zendrilo: no sound cues: %s", qPrintable(loader.error()));
        zw::addTitleNote(*this, QStringLiteral("sem som"));
    }
    // SDL's audio is started by now, before its joysticks on another thread.
    if (auto* plugin = loader.load<BuzzerPlugin>(QStringLiteral("zendrilo-buzzers.so"))) {
        std::unique_ptr<BuzzerInput> input = plugin->startBuzzers(
            {Scores::teamName(1), Scores::teamName(2), Scores::teamName(3), Scores::teamName(4)});
        connect(input.get(), &BuzzerInput::buzzed, this, [this](int team, qint64 pressedAtNs) {
            buzz(team, pressedAtNs, BuzzSource::Controller);
        });
        connect(input.get(), &BuzzerInput::said, this,
                [](const QString& line) { qCInfo(appLog, "%s", qPrintable(line)); });
        BuzzLock& lock = m_contest.buzzLock();
        input->setBuzzing(lock.applies());
        connect(&lock, &BuzzLock::appliesChanged, input.get(), &BuzzerInput::setBuzzing);
        m_buzzers.push_back(std::move(input));
        emit buzzersStarted(m_buzzers.back().get());
    } else {
        qCWarning(appLog, "Zendrilo: no game controllers as buzzers: %s",
                  qPrintable(loader.error()));
    }
}

std::unique_ptr<ContestJournal> MainWindow::makeJournal(const QString& path) {
    auto journal = std::make_unique<ContestJournal>(
        m_contest, m_folder,
        [this](const ContestJournal::Offer& offer) {
            return askToResume(this, offer.last,
                               {offer.closed, offer.banksChanged, offer.partLost,
                                offer.foundElsewhere, offer.behind, offer.kept});
        },
        path);
    // Each note once at a time, and gone when the copy is whole again.
    connect(journal.get(), &ContestJournal::cannotKeepCopy, this, [this] {
        if (!zw::hasTitleNote(*this, QStringLiteral("sem cópia de segurança")))
            zw::addTitleNote(*this, QStringLiteral("sem cópia de segurança"));
    });
    connect(journal.get(), &ContestJournal::writesDelayed, this, [this] {
        if (!zw::hasTitleNote(*this, QStringLiteral("cópia de segurança atrasada")))
            zw::addTitleNote(*this, QStringLiteral("cópia de segurança atrasada"));
    });
    connect(journal.get(), &ContestJournal::copyKeptAgain, this, [this] {
        zw::removeTitleNote(*this, QStringLiteral("sem cópia de segurança"));
        zw::removeTitleNote(*this, QStringLiteral("cópia de segurança atrasada"));
    });
    connect(journal.get(), &ContestJournal::keptAside, this, [this] {
        zw::addTitleNote(*this, QStringLiteral("diário danificado guardado à parte"));
    });
    // A second program on the folder says so and ends, leaving the first's journal alone.
    connect(journal.get(), &ContestJournal::alreadyOpen, this, [this] {
        tellAlreadyOpen(this);
        QCoreApplication::exit(1);
    });
    journal->endWhenClosed(this);
    m_journal = journal.get();
    return journal;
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
        // Queued twice: the start-up probe, queued by the same expose, stamps the first frame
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

QString MainWindow::readContestSetup() {
    try {
        ContestSetup::makeCurrent(ContestSetup::read(m_folder));
        return {};
    } catch (const Failure& failure) {
        ContestSetup builtIn = ContestSetup::builtIn();
        builtIn.folder = m_folder;
        ContestSetup::makeCurrent(builtIn);
        return failure.message();
    }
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
    m_contest.showPage(pages[phase - 1]);
}

void MainWindow::showQuestion(int bank, int n) {
    m_contest.chooseQuestion(bank, n);
}

void MainWindow::backToBoard() {
    m_contest.leaveQuestion();
    if (m_contest.phase() == Phase::DirectQuestions)
        m_contest.showPage(ContestPage::PhaseOne);
    else if (m_contest.phase() == Phase::Challenges)
        m_contest.showPage(ContestPage::PhaseTwo);
}

void MainWindow::buzz(int team, qint64 pressedAtNs, BuzzSource source) {
    m_buzzHold.press(team, pressedAtNs, source);
}

void MainWindow::releaseBuzz(int team, qint64 pressedAtNs, BuzzSource source) {
    zw::runGuarded([&] { m_contest.buzz(team, pressedAtNs, source); });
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
    // No box types Ctrl+P: the report is printed from anywhere in the window.
    if (key->matches(QKeySequence::Print)) {
        zw::runGuarded([this] { printReport(); });
        return true;
    }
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

void MainWindow::printReport() {
    const QString path = m_journal ? m_journal->recordPath() : QString();
    // The last steps' entries reach the disk first, as long as it answers at once.
    if (m_journal && m_journal->journal())
        m_journal->journal()->waitUntilWritten(500);
    const EveningRecord record = path.isEmpty() ? EveningRecord() : readEveningRecord(path);
    if (!record.found || record.entries.empty()) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Zendrilo"),
                        QStringLiteral("Ainda não há registro deste concurso para imprimir: ele "
                                       "começa com o primeiro passo do apresentador."),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("semRegistro"));
        box.exec();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Relatório da noite"));
    printer.setCreator(QStringLiteral("Zendrilo"));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("imprimirRelatorio"));
    dialog.setWindowTitle(QStringLiteral("Imprimir o relatório da noite"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!paintEveningReport(record, printer))
        throw Failure(QStringLiteral("O relatório não pôde ser impresso."));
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
        m_contest.showPage(ContestPage::Winner);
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
    m_hostLayer->setAudienceScreen(m_audience);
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
