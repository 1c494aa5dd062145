/*
 * Builds the contest window, with the page book above the score panel, and wires the menu labels
 * and the panel's Image5 to their handlers. The pages share one Contest, a set of references to
 * the game state, banks, scores, cues, pictures and page book. Construction ends in FormCreate,
 * which settles AppFolder, loads the banks from it and opens the Intro page. A click on Image5
 * makes the window black and frameless, and from then on each resize centres the contest area
 * again.
 */
#include "shell/main_window.h"

#include "banks/inspection_page.h"
#include "phases/final_phase.h"
#include "phases/letter_puzzle.h"
#include "phases/question_boards.h"
#include "phases/question_page.h"
#include "phases/quote_phase.h"
#include "phases/winner_page.h"
#include "scoreboard/scoreboard.h"
#include "scoreboard/sound_cues.h"
#include "shell/contest.h"
#include "shell/menu_page.h"
#include "toolkit/accessibility.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/frame_mark.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"
#include "toolkit/picture.h"
#include "toolkit/window_frame.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QScreen>
#include <QWindow>

namespace {

// The outer size is 8 pixels wider and 34 higher than the client size, which allows for the frame
// and title bar when the window is centred.
constexpr QSize outerSize(800, 600);
constexpr QSize clientSize(792, 566);

void fillBackground(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    // Qt fills a child widget with its Window colour only when this is on.
    widget->setAutoFillBackground(true);
}

} // namespace

TMainForm::TMainForm(SoundOutput& sound, const QString& appFolder) : m_folder(appFolder) {
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Zendrilo"));
    const QColor buttonFace = palette().color(QPalette::Button);
    fillBackground(this, buttonFace);
    setFont(pixelFont(QStringLiteral("Lemondrop"), 16));
    resize(clientSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // An available area of 1920 by 1080 at the origin puts the window at (560, 240). The
        // area's own x and y are added because it need not start at zero.
        move(area.x() + (area.width() - outerSize.width()) / 2,
             area.y() + (area.height() - outerSize.height()) / 2);
    }

    // Must exist before the Scoreboard, which takes it by reference.
    cues = new SoundCues(this, state, sound);

    aapanel = new QFrame(this);
    aapanel->setObjectName(QStringLiteral("aapanel"));
    aapanel->setGeometry(0, 0, clientSize.width(), clientSize.height());
    // The panel has a background of its own, so when Image5Click turns the window black only the
    // margin around the panel changes.
    fillBackground(aapanel, buttonFace);

    aabook = new PageBook(aapanel, QStringLiteral("aabook"));
    aabook->setGeometry(1, 1, 790, 406);
    fillBackground(aabook, Qt::white);

    scorepanel = new Scoreboard(aapanel, state, *cues);
    scorepanel->setGeometry(1, 407, 790, 158);

    // Contest needs this page's stock, and the page needs the Contest, so the page is built first
    // and receives the Contest through setContest. The other pages take it in their constructors.
    lixo = new InspectionPage(aabook, banks);
    m_contest.reset(new Contest{state, banks, *scorepanel, *cues, lixo->stock(), *aabook});
    lixo->setContest(m_contest.get());
    Contest& contest = *m_contest;

    // Created before fase1 and fase2, which both take a reference to it.
    pergunta = new QuestionPage(aabook, contest);
    menu = new MenuPage(aabook, contest);
    fase1 = new QuestionBoard(aabook, contest, *pergunta, QuestionBoard::Board::PhaseOne);
    palavras = new LetterPuzzle(aabook, contest);
    fase3 = new QuotePhase(aabook, contest);
    fase2 = new QuestionBoard(aabook, contest, *pergunta, QuestionBoard::Board::PhaseTwo);
    intro = new IntroPage(aabook, contest);
    final = new FinalPhase(aabook, contest);
    winner = new WinnerPage(aabook, contest);

    // The stored order of the pages.
    for (QWidget* page : std::initializer_list<QWidget*>{pergunta, menu, fase1, lixo, palavras,
                                                         fase3, fase2, intro, final, winner})
        aabook->addPage(page);
    // The window is built showing the winner page.
    aabook->setCurrentWidget(winner);

    connect(menu->Label6, &Label::clicked, this, guarded([this] { fase1->enterPhase(); }));
    connect(menu->Label7, &Label::clicked, this, guarded([this] { fase2->enterPhase(); }));
    connect(menu->Label8, &Label::clicked, this, guarded([this] { fase3->Label8Click(); }));
    connect(menu->Label9, &Label::clicked, this, guarded([this] { palavras->Label9Click(); }));
    connect(menu->Label13, &Label::clicked, this, guarded([this] { final->Label13Click(); }));
    connect(scorepanel->Image5, &Picture::clicked, this, guarded([this] { Image5Click(); }));
    connect(scorepanel->Image5, &Picture::doubleClicked, this,
            guarded([this] { winner->Image5DblClick(); }));

    runGuarded([this] { FormCreate(); });

    installFrameMark(this);
}

// Defined here because deleting the unique_ptr's Contest needs the complete type, which the header
// only declares. The members are destroyed before QWidget deletes the child pages, so a page's
// destructor must not use the Contest, the state or the banks.
TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    QString folder = m_folder.isEmpty() ? QCoreApplication::applicationDirPath() : m_folder;
    folder = QDir::toNativeSeparators(folder);
    // PlayCue and LoadBanks append file names directly, so the separator must be there: without
    // it, folder "contest" and "erro.wav" would become "contesterro.wav".
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    // Has to be set before LoadBanks, which builds its paths from it.
    state.AppFolder = folder;
    LoadBanks();
    // Replaces the winner page selected in the constructor. An exception from LoadBanks would skip
    // this line and leave that page showing.
    aabook->activate(QStringLiteral("Intro"));
}

void TMainForm::LoadBanks() {
    for (int bank = 1; bank <= Banks::Count; ++bank)
        banks.load(bank, state.AppFolder + Banks::fileName(bank));
}

void TMainForm::Image5Click() {
    fillBackground(this, Qt::black);
    removeFrameInPlace(this);
    // Runs after the frame is removed, since centring relies on the frameless size: in an 800 by
    // 600 window the panel goes to (4, 17).
    centreContestArea();
}

void TMainForm::centreContestArea() {
    // Without a frame the outer size is the window's own size; reading it from the window
    // itself does not wait for the window manager to report the frame gone.
    aapanel->move((width() - aapanel->width()) / 2, (height() - aapanel->height()) / 2);
}

// While the window has its frame, the panel keeps the (0, 0) position set in the constructor.
void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Under a window manager the frameless window takes its final size a moment later.
    if (isFrameless(this))
        centreContestArea();
}
