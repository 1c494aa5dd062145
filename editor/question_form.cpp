/*
 * Edits the questions of one bank: the tiles choose a question, the fields show its text, answers
 * and key, and a live question page shows the result. Changes leave as lineEdited with a line
 * number worked out from m_n; the form itself never writes the document. refresh() goes the other
 * way, reading the document, checking each question for the tile marks, filling the fields and
 * then the preview. The constructor calls it last, once the widgets and the round it uses exist.
 */
#include "editor/question_form.h"

#include "banks/bank_check.h"
#include "banks/bank_layout.h"
#include "banks/contest_document.h"
#include "contest/question_round.h"
#include "editor/line_field.h"
#include "editor/notices.h"
#include "views/question_page.h"
#include "widgets/fonts.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace BankLayout;

namespace {

// The question's caption on the question page: "Impact" 32 pixels, word-wrapped in its box.
constexpr int CardWidth = 385;
// Both sizes have to agree with the caption's box on the question page; if that box changes and
// these do not, cardFitProblem() measures against the wrong card.
constexpr int CardHeight = 281;

QString phaseName(int bank) {
    return bank == PhaseOneBank ? QStringLiteral("Fase I") : QStringLiteral("Fase II");
}

} // namespace

QString cardFitProblem(const QString& question) {
    const QFontMetrics metrics(zw::pixelFont(QStringLiteral("Impact"), 32, QFont::Bold));
    // The rectangle that comes back may be larger than the one passed in, and that excess is the
    // test. Wrapping happens between words, so long text grows in height, while a single word
    // wider than the card grows in width.
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, CardWidth, CardHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, question);
    // Height is tested first, so a text that is both too tall and too wide reports only its
    // height. A height of exactly 281 still fits; 282 does not.
    if (needed.height() > CardHeight)
        return QStringLiteral("o texto não cabe no cartão da pergunta: precisa de %1 pixels de "
                              "altura e o cartão tem %2")
            .arg(needed.height())
            .arg(CardHeight);
    if (needed.width() > CardWidth)
        return QStringLiteral("uma palavra é larga demais para o cartão da pergunta: precisa de "
                              "%1 pixels e o cartão tem %2")
            .arg(needed.width())
            .arg(CardWidth);
    return {};
}

QuestionForm::QuestionForm(QWidget* parent, ContestDocument& contest, int bank)
    : QWidget(parent), m_contest(contest), m_bank(bank) {
    setObjectName(QStringLiteral("fase%1").arg(bank));
    const QString phase = phaseName(bank);

    m_banner = newWarningLabel(this, QStringLiteral("fase%1Problema").arg(bank));

    // The board: category headers over the columns, tiles numbered down each column.
    auto* board = new QWidget(this);
    board->setObjectName(QStringLiteral("quadro%1").arg(bank));
    auto* grid = new QGridLayout(board);
    auto* tiles = new QButtonGroup(this);
    tiles->setObjectName(QStringLiteral("pecas%1").arg(bank));
    const int rows = Boards::rows(bank);
    for (int c = 1; c <= Boards::Columns; ++c) {
        auto* header = new QLabel(Boards::header(c), board);
        header->setObjectName(QStringLiteral("categoria%1_%2").arg(bank).arg(c));
        header->setToolTip(Boards::category(c));
        header->setAlignment(Qt::AlignCenter);
        // Row 0 is kept for the headers and column 0 for the points, so a tile's c and r, both
        // counted from 1, serve directly as its grid cell.
        grid->addWidget(header, 0, c);
        for (int r = 1; r <= rows; ++r) {
            const int n = Boards::questionAt(rows, c, r);
            auto* tile = new QPushButton(board);
            tile->setObjectName(QStringLiteral("f%1t%2b%3").arg(bank).arg(c).arg(r));
            tile->setCheckable(true);
            tile->setMinimumSize(72, 36);
            tiles->addButton(tile, n);
            grid->addWidget(tile, r, c);
            // The vector grows to the highest number met so far, so tiles may arrive in any order.
            // Question n sits at n - 1, and the numbers must leave no gap, because refresh() uses
            // every entry.
            m_tiles.resize(std::max<std::size_t>(m_tiles.size(), std::size_t(n)));
            m_tiles[std::size_t(n - 1)] = tile;
            connect(tile, &QPushButton::clicked, this, [this, n] { showQuestion(n); });
        }
    }
    for (int r = 1; r <= rows; ++r) {
        auto* points =
            new QLabel(QString::number(Boards::points(bank, r)) + QStringLiteral(" pts"), board);
        points->setObjectName(QStringLiteral("pontos%1_%2").arg(bank).arg(r));
        grid->addWidget(points, r, 0);
    }

    // The question on show.
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("campos%1").arg(bank));
    auto* form = new QVBoxLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(fields);
    m_title->setObjectName(QStringLiteral("titulo%1").arg(bank));
    m_title->setTextFormat(Qt::PlainText);
    form->addWidget(m_title);
    m_text = new LineField(fields, QStringLiteral("texto"),
                           QStringLiteral("Texto da pergunta (%1)").arg(phase));
    form->addWidget(m_text);
    // m_n is read when the edit arrives, so the same box reports the line of whichever question is
    // on show then.
    connect(m_text, &LineField::edited, this,
            [this](const QString& text) { emit lineEdited(m_bank, questionLine(m_n), text); });

    auto* answers = new QGroupBox(QStringLiteral("Respostas (marque a certa)"), fields);
    answers->setObjectName(QStringLiteral("respostas%1").arg(bank));
    auto* answerGrid = new QGridLayout(answers);
    m_rightGroup = new QButtonGroup(this);
    m_rightGroup->setObjectName(QStringLiteral("certas%1").arg(bank));
    for (int a = 0; a < Answers; ++a) {
        const QChar letter(u'A' + a);
        auto* right = new QRadioButton(QString(letter), answers);
        right->setObjectName(QStringLiteral("certa") + letter);
        right->setAccessibleName(QStringLiteral("Resposta %1 é a certa").arg(letter));
        m_rightGroup->addButton(right, a);
        m_rights[std::size_t(a)] = right;
        auto* answer = new LineField(answers, QStringLiteral("resposta") + letter,
                                     QStringLiteral("Resposta %1").arg(letter));
        m_answers[std::size_t(a)] = answer;
        answerGrid->addWidget(right, a, 0, Qt::AlignTop);
        answerGrid->addWidget(answer, a, 1);
        connect(answer, &LineField::edited, this, [this, a](const QString& text) {
            emit lineEdited(m_bank, answerLine(m_n, a), text);
        });
        // The signal is clicked, not toggled: refresh() sets these buttons from the document, and
        // toggled would send that back out as an edit.
        connect(right, &QRadioButton::clicked, this,
                [this, a] { emit lineEdited(m_bank, keyLine(m_n), keyOf(a)); });
    }
    m_keyWarning = newWarningLabel(answers, QStringLiteral("chaveAviso"));
    // The answers fill rows 0 to Answers - 1, so the key's warning takes the next row, across both
    // columns.
    answerGrid->addWidget(m_keyWarning, Answers, 0, 1, 2);
    form->addWidget(answers);
    form->addStretch();

    // The question page itself, as the room sees it; clicks on it judge nothing here.
    QWidget* preview = PreviewModels::newPageArea(this, QStringLiteral("previa%1").arg(bank));
    // The round works on the preview's own banks, scores and cues, so choosing a question here
    // leaves the contest's alone. The form owns it as its parent.
    m_round = new QuestionRound(m_models.banks, m_models.scores, m_models.cues);
    m_round->setParent(this);
    auto* page = new QuestionPage(preview, *m_round);
    page->setGeometry(preview->rect());

    auto* top = new QHBoxLayout;
    top->addWidget(board, 0, Qt::AlignTop);
    top->addWidget(fields, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_banner);
    layout->addLayout(top);
    layout->addWidget(preview, 0, Qt::AlignHCenter);
    refresh();
}

// n is not checked here: it must be from 1 to the number of tiles, since the lines read and the
// title are worked out from it.
void QuestionForm::showQuestion(int n) {
    m_n = n;
    refresh();
}

void QuestionForm::focusText() {
    m_text->box()->setFocus();
}

void QuestionForm::refresh() {
    const BankDocument& bank = m_contest.bank(m_bank);
    showWarning(m_banner, bankNotice(bank));
    // The search goes down through nested widgets, so it finds the answers inside their group box
    // as well as the question's text. The tiles stay enabled, so a bank that cannot be edited can
    // still be browsed.
    for (QWidget* part : findChildren<LineField*>())
        part->setEnabled(bank.editable());
    for (QRadioButton* right : m_rights)
        right->setEnabled(bank.editable());

    // Each tile says its category, its points and whether its question has problems.
    const int rows = Boards::rows(m_bank);
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const int n = int(i) + 1;
        const bool clean =
            questionProblems(n, bank.lines(questionLine(n), QuestionLines)).isEmpty();
        // Numbers run down each column, and the division undoes that: with 5 rows, question 7
        // gives 6 / 5 + 1 = column 2 and 6 % 5 + 1 = row 2.
        m_tiles[i]->setText(QStringLiteral("%1 %2%3")
                                .arg(Boards::header((n - 1) / rows + 1))
                                .arg(Boards::points(m_bank, (n - 1) % rows + 1))
                                .arg(clean ? QString() : QStringLiteral(" !")));
        // In an exclusive group, unchecking the checked tile has no effect; checking another one
        // clears it. The loop therefore ends with just tile m_n checked, whether the old tile
        // comes before or after it.
        m_tiles[i]->setChecked(n == m_n);
    }

    // The record holds the text at 0, answer a at 1 + a and the key in its last line.
    const QStringList record = bank.lines(questionLine(m_n), QuestionLines);
    const QList<Problem> problems = questionProblems(m_n, record);
    const int column = (m_n - 1) / rows + 1;
    m_title->setText(QStringLiteral("Pergunta %1: %2 - %3 pts")
                         .arg(m_n)
                         .arg(Boards::category(column))
                         .arg(Boards::points(m_bank, (m_n - 1) % rows + 1)));
    m_text->showLine(record[0]);
    // The card's fit is measured only for the question on show and only as a warning under its
    // text; it puts no mark on the tile.
    m_text->setProblems(fieldChecks(problems, bank, questionLine(m_n), cardFitProblem(record[0])));
    for (int a = 0; a < Answers; ++a) {
        m_answers[std::size_t(a)]->showLine(record[1 + a]);
        m_answers[std::size_t(a)]->setProblems(fieldChecks(problems, bank, answerLine(m_n, a)));
    }
    // A key the board cannot match checks no radio button.
    const QString& key = record[QuestionLines - 1];
    // While the group is exclusive, its checked button cannot be unchecked by code. Without this,
    // going from a question with key B to one whose key matches no answer would leave B marked.
    m_rightGroup->setExclusive(false);
    for (int a = 0; a < Answers; ++a)
        m_rights[std::size_t(a)]->setChecked(key == keyOf(a));
    m_rightGroup->setExclusive(true);
    showWarning(m_keyWarning, fieldChecks(problems, bank, keyLine(m_n)));
    showPreview(record);
}

void QuestionForm::showPreview(const QStringList& record) {
    // The bank is filled before choose(), so the round opens the question on the lines just read.
    // Challenges are set before it too, and are on for phase II only.
    m_models.place(m_bank, questionLine(m_n), record);
    m_round->setChallenges(m_bank == BankLayout::PhaseTwoBank);
    m_round->choose(m_bank, m_n);
}
