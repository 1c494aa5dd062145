/*
 * Builds the closing page, with a two-sheet tab book above four bet boxes, and settles the bets
 * against the scores. Label13Click starts a run: it hides the answers again, brings the statement
 * to the front and sets the phase to 5. A double click on the picture of the solution sheet writes
 * the answers and shows the add and subtract buttons. Each of those buttons then sends its slot's
 * bet, with a sign, to the scores.
 */
#include "phases/final_phase.h"

#include "scoreboard/scoreboard.h"
#include "scoreboard/sound_cues.h"
#include "shell/contest.h"
#include "shell/game_state.h"
#include "shell/title_label.h"
#include "toolkit/buttons.h"
#include "toolkit/edit_box.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/label.h"
#include "toolkit/page_book.h"
#include "toolkit/picture.h"

#include <QTabBar>
#include <QTabWidget>

namespace {

const QColor red(0xFF, 0, 0);

// The scenario, line by line; every line but the last ends with a space.
const char* const scenario[] = {
    "Derla estava no bar com o namorado Quelmo. Em ",
    "meio a uma conversa, passa uma mulher muito ",
    "bonita em frente à mesa do casal, e Quelmo a \"seca\" ",
    "com os olhos. Indignada com a ousadia do ",
    "namorado, Derla decide dar o troco: espera até ",
    "que Quelmo esteja olhando para ela, e sorri de ",
    "forma simpática para o rapaz da mesa do lado, o ",
    "que deixa Quelmo furioso.",
};

// The caption is decoded as UTF-8 so that it may carry accents, while the object name is decoded
// as Latin-1 and should stay plain ASCII.
Label* makeSheetLabel(QWidget* sheet, const char* name, int x, int y, const char* caption,
                      int pixelHeight) {
    auto* label = new Label(sheet, QString::fromLatin1(name), QString::fromUtf8(caption));
    label->setFontFace(QStringLiteral("Lemondrop"), pixelHeight);
    label->move(x, y);
    return label;
}

// The three answers share the column at x 160 and start as "?", the same placeholder that
// Label13Click puts back.
Label* makeAnswerLabel(QWidget* sheet, const char* name, int y) {
    Label* label = makeSheetLabel(sheet, name, 160, y, "?", 27);
    label->setTextColor(red);
    return label;
}

} // namespace

FinalPhase::FinalPhase(QWidget* parent, Contest& contest) : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("final"));

    finalbook = new QTabWidget(this);
    finalbook->setObjectName(QStringLiteral("finalbook"));
    finalbook->setGeometry(8, 48, 777, 281);
    finalbook->tabBar()->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));

    // Both sheets are created without a parent. The addTab() calls below hand them to finalbook,
    // which owns them from then on.
    m_statement = new QWidget;
    m_statement->setObjectName(QStringLiteral("Enunciado"));
    Memo1 = new TextBox(m_statement, QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 6, 753, 241);
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(QStringLiteral("Enunciado"));
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(pixelFont(QStringLiteral("Lemondrop"), 21));
    // With both scroll bars off the text has to fit the box: eight lines in 241 pixels leave about
    // 30 pixels a line for the 21-pixel font. A longer scenario needs a larger box or a smaller
    // font.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList lines;
    for (const char* line : scenario)
        lines << QString::fromUtf8(line);
    // The line breaks are those of the array. The space that ends a line stays in the text in
    // front of its break.
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));

    m_solution = new QWidget;
    m_solution->setObjectName(QStringLiteral("Solucao"));
    Label26 = makeSheetLabel(m_solution, "Label26", 16, 0, "R", 48);
    Label27 = makeSheetLabel(m_solution, "Label27", 16, 60, "S", 48);
    Label30 = makeSheetLabel(m_solution, "Label30", 40, 64, "D", 27);
    Label28 = makeSheetLabel(m_solution, "Label28", 16, 120, "S", 48);
    Label31 = makeSheetLabel(m_solution, "Label31", 40, 120, "+", 27);
    Label29 = makeSheetLabel(m_solution, "Label29", 16, 176, "OE", 48);
    Label32 = makeSheetLabel(m_solution, "Label32", 160, 16, "sorrir", 27);
    finalsd = makeAnswerLabel(m_solution, "finalsd", 72);
    finalsmais = makeAnswerLabel(m_solution, "finalsmais", 128);
    finaloe = makeAnswerLabel(m_solution, "finaloe", 192);
    Image18 = new Picture(m_solution, QStringLiteral("Image18"));
    Image18->loadEmbedded(QStringLiteral(":/assets/figure.jpg"));
    Image18->move(610, 88);
    Image18->setAccessibleName(QStringLiteral("Clique duplo: revelar a solução"));
    connect(Image18, &Picture::doubleClicked, this, guarded([this] { Image18DblClick(); }));

    finalbook->addTab(m_statement, QStringLiteral("Enunciado"));
    finalbook->addTab(m_solution, QStringLiteral("Solução"));
    // The solution sheet is in front after construction, with its answers still "?". Label13Click
    // switches to the statement when the phase is entered.
    finalbook->setCurrentWidget(m_solution);

    static constexpr int betTops[Slots] = {336, 335, 335, 335};
    for (int slot = 1; slot <= Slots; ++slot) {
        // The slots are 192 pixels apart: slot 1 starts at 30, slot 2 at 222 and slot 4 at 606.
        // The first box sits one pixel lower than the others.
        const int left = 30 + 192 * (slot - 1);
        auto* box = new EditBox(this, QStringLiteral("bet%1").arg(slot), QStringLiteral("0"));
        box->setFont(pixelFont(QStringLiteral("Lemondrop"), 40));
        box->setGeometry(left, betTops[slot - 1], 157, 63);
        box->setAccessibleName(QStringLiteral("Aposta de ") + teamName(slot));
        m_bets[slot - 1] = box;
    }
    // The buttons come after the boxes so that they lie over the boxes' right edges.
    for (int slot = 1; slot <= Slots; ++slot) {
        // A box ends 157 pixels after its left edge, so slot 1 ends at 187 while its buttons start
        // at 184. That is an overlap of three pixels, which is why the stacking order matters.
        const int left = 184 + 192 * (slot - 1);
        auto* add = new SpeedButton(this, QStringLiteral("bf%1c").arg(slot));
        add->setGeometry(left, 336, 23, 33);
        add->setAccessibleName(QStringLiteral("Somar a aposta ao placar de ") + teamName(slot));
        // The bet buttons stay hidden until the solution is revealed, so no bet can be settled
        // from them before that.
        add->hide();
        // Both buttons of a slot share one handler and differ only in the sign they pass. The slot
        // is captured by value because it changes with the loop.
        connect(add, &SpeedButton::clicked, this,
                guarded([this, slot] { betButtonClick(slot, 1); }));
        auto* subtract = new SpeedButton(this, QStringLiteral("bf%1e").arg(slot));
        subtract->setGeometry(left, 368, 23, 30);
        subtract->setAccessibleName(QStringLiteral("Tirar a aposta do placar de ") +
                                    teamName(slot));
        subtract->hide();
        connect(subtract, &SpeedButton::clicked, this,
                guarded([this, slot] { betButtonClick(slot, -1); }));
        m_addButtons[slot - 1] = add;
        m_subtractButtons[slot - 1] = subtract;
    }
    // The named members point to the same widgets as the arrays. The arrays serve the lookups by
    // slot, so a button or box that is replaced has to be changed in both places.
    bet1 = m_bets[0], bet2 = m_bets[1], bet3 = m_bets[2], bet4 = m_bets[3];
    bf1c = m_addButtons[0], bf2c = m_addButtons[1], bf3c = m_addButtons[2];
    bf4c = m_addButtons[3];
    bf1e = m_subtractButtons[0], bf2e = m_subtractButtons[1], bf3e = m_subtractButtons[2];
    bf4e = m_subtractButtons[3];

    Label34 = makeTitleLabel(this, "Label34");
    connect(Label34, &Label::clicked, this, guarded([this] { Label21Click(); }));
}

// The answers go back to "?" before the page is activated, so a solution revealed earlier is not
// on show when the page comes up.
void FinalPhase::Label13Click() {
    finalsd->setText(QStringLiteral("?"));
    finalsmais->setText(QStringLiteral("?"));
    finaloe->setText(QStringLiteral("?"));
    m_contest.scores.clearFrames();
    finalbook->setCurrentWidget(m_statement);
    m_contest.pages.activate(QStringLiteral("final"));
    m_contest.state.Phase = 5;
}

// The answers are fixed texts that belong to the built-in scenario, so a change to the scenario
// has to be matched here. A second double click leaves the texts and buttons as they are but
// requests the cue again.
void FinalPhase::Image18DblClick() {
    finalsd->setText(QStringLiteral("Quelmo olhando"));
    finalsmais->setText(QStringLiteral("Quelmo irritado"));
    finaloe->setText(QStringLiteral("Quelmo \"seca\" a mulher"));
    m_contest.cues.RequestCue(SoundCues::CueRight);
    for (int slot = 1; slot <= Slots; ++slot) {
        addButton(slot)->show();
        subtractButton(slot)->show();
    }
}

// The bet is read at the moment of the click, so an edit made after the solution was revealed
// still counts. With "50" in the box, sign -1 passes -50 to AddPoints, and each further click
// applies the bet again. A bet of -2147483648 taken away gives 2147483648, one more than a 32-bit
// integer can hold.
void FinalPhase::betButtonClick(int slot, int sign) {
    // In 64 bits, so that taking away the lowest bet cannot overflow.
    const qint64 amount = sign * qint64(integerValue(bet(slot)->text()));
    m_contest.scores.AddPoints(slot, amount);
}

// Only the page changes here. The bets and the answers are left alone, and the answers are reset
// on the next entry through Label13Click.
void FinalPhase::Label21Click() {
    m_contest.pages.activate(QStringLiteral("menu"));
}
