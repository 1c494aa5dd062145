/*
 * Shows the contest's setup document as a form and writes the author's edits back to it. An edit
 * goes through setValue into the document, then refresh copies the document back into the boxes,
 * works out the warnings and redraws the previews, and edited is emitted last. What is shown thus
 * comes from the document; the scenario box alone may differ from it while the author types. Two
 * flags keep this loop from feeding itself: m_showing marks changes made by refresh, and
 * m_typingScenario stops refresh from rewriting the scenario box.
 */
#include "editor/setup_form.h"

#include "banks/contest_document.h"
#include "base/failure.h"
#include "contest/final_round.h"
#include "editor/notices.h"
#include "editor/preview_models.h"
#include "views/final_page.h"
#include "views/ids.h"
#include "views/team_artwork.h"
#include "views/team_name_fit.h"
#include "widgets/jpeg.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString team(int slot) {
    return QStringLiteral("equipe%1").arg(slot);
}

QLineEdit* newBox(QWidget* parent, const QString& id, const QString& accessibleName) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(id);
    box->setAccessibleName(accessibleName);
    return box;
}

// An unreadable file gives an empty array, which never equals the 32 bytes of a real SHA-256
// digest.
QByteArray hashOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Where a chosen picture goes in the folder: its own name, or the name with a number added when
// another file of that name is there.
QString placeInFolder(const QString& folder, const QString& chosen) {
    const QFileInfo info(chosen);
    QString base = info.completeBaseName();
    // The base of ".foto.png" is ".foto", so it becomes "imagem.foto.png": a leading dot hides a
    // file on Unix-like systems.
    if (base.startsWith(u'.'))
        base = QStringLiteral("imagem") + base;
    const QString suffix = info.suffix().toLower();
    QString name = base + u'.' + suffix;
    // Stops at the first name that is free or already holds the same bytes, so choosing one
    // picture twice adds no second copy. With a different foto.png there, the next tries are
    // foto-2.png and foto-3.png.
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)) &&
                    hashOf(QDir(folder).filePath(name)) != hashOf(chosen);
         ++n)
        name = QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(suffix);
    return name;
}

} // namespace

SetupForm::SetupForm(QWidget* parent, ContestDocument& contest)
    : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("concurso"));
    m_choose = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("A imagem da equipe"), QString(),
                                            QStringLiteral("Imagens (*.png *.jpg *.jpeg)"));
    };
    m_banner = newWarningLabel(this, QStringLiteral("concursoProblema"));

    auto* teams = new QGroupBox(QStringLiteral("Equipes"), this);
    teams->setObjectName(QStringLiteral("equipes"));
    auto* teamGrid = new QGridLayout(teams);
    for (int slot = 1; slot <= ContestSetup::Teams; ++slot) {
        const int i = slot - 1;
        m_names[i] = newBox(teams, QStringLiteral("nome%1").arg(slot),
                            QStringLiteral("Nome da equipe %1").arg(slot));
        // textEdited is sent for the author's typing, not for setText, so refresh can fill the box
        // without starting an edit.
        connect(m_names[i], &QLineEdit::textEdited, this, [this, slot](const QString& text) {
            setValue(team(slot), QStringLiteral("nome"), text);
        });
        m_cards[i] = new QLabel(teams);
        m_cards[i]->setObjectName(QStringLiteral("quadro%1").arg(slot));
        m_cards[i]->setFixedSize(153, 89);
        m_nameNotes[i] = newWarningLabel(teams, QStringLiteral("nome%1Aviso").arg(slot));
        m_pictureNames[i] = new QLabel(teams);
        m_pictureNames[i]->setObjectName(QStringLiteral("imagem%1Nome").arg(slot));
        m_pictureButtons[i] = new QPushButton(QStringLiteral("Escolher imagem…"), teams);
        m_pictureButtons[i]->setObjectName(QStringLiteral("imagem%1").arg(slot));
        connect(m_pictureButtons[i], &QPushButton::clicked, this,
                [this, slot] { choosePicture(slot); });
        m_noPictureButtons[i] = new QPushButton(QStringLiteral("Sem imagem"), teams);
        m_noPictureButtons[i]->setObjectName(QStringLiteral("semImagem%1").arg(slot));
        connect(m_noPictureButtons[i], &QPushButton::clicked, this,
                [this, slot] { setValue(team(slot), QStringLiteral("imagem"), QString()); });
        // Each team takes three grid rows: team 2 has i = 1 and rows 3 to 5, for the name, the
        // picture and the warning, with the card beside them across all three.
        const int row = 3 * i;
        teamGrid->addWidget(new QLabel(QStringLiteral("Equipe %1").arg(slot), teams), row, 0);
        teamGrid->addWidget(m_names[i], row, 1);
        teamGrid->addWidget(m_cards[i], row, 2, 3, 1);
        auto* pictureRow = new QHBoxLayout;
        pictureRow->addWidget(m_pictureNames[i], 1);
        pictureRow->addWidget(m_pictureButtons[i]);
        pictureRow->addWidget(m_noPictureButtons[i]);
        teamGrid->addLayout(pictureRow, row + 1, 1);
        teamGrid->addWidget(m_nameNotes[i], row + 2, 1);
    }

    auto* authors = new QGroupBox(QStringLiteral("Autores da Fase III"), this);
    authors->setObjectName(QStringLiteral("autoresFase3"));
    auto* authorForm = new QFormLayout(authors);
    for (int a = 1; a <= ContestSetup::Authors; ++a) {
        m_authors[a - 1] =
            newBox(authors, QStringLiteral("autor%1").arg(a), QStringLiteral("Autor %1").arg(a));
        connect(m_authors[a - 1], &QLineEdit::textEdited, this, [this, a](const QString& text) {
            setValue(QStringLiteral("citacoes"), QStringLiteral("autor%1").arg(a), text);
        });
        authorForm->addRow(QStringLiteral("Autor %1").arg(a), m_authors[a - 1]);
    }

    auto* final = new QGroupBox(QStringLiteral("Fase V - Final"), this);
    final->setObjectName(QStringLiteral("final"));
    auto* finalLayout = new QVBoxLayout(final);
    m_scenario = new QPlainTextEdit(final);
    m_scenario->setObjectName(QStringLiteral("enunciado"));
    m_scenario->setAccessibleName(QStringLiteral("Enunciado, até oito linhas"));
    m_scenario->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_scenario->setFixedHeight(170);
    // QPlainTextEdit has no textEdited; textChanged also fires when refresh calls setPlainText,
    // and m_showing tells the two apart.
    connect(m_scenario, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        const QStringList lines = m_scenario->toPlainText().split(u'\n');
        // The box keeps what the author typed (a ninth line too, to be said).
        m_typingScenario = true;
        // Goes through every scenario line at each change: value gives an empty string past the
        // end, so a line the author deleted is emptied in the document too. With m_typingScenario
        // set, setValue does not refresh, which leaves one redraw for the whole pass instead of
        // one per line.
        for (int n = 1; n <= ContestSetup::ScenarioLines; ++n)
            setValue(QStringLiteral("final"), QStringLiteral("linha%1").arg(n), lines.value(n - 1));
        // Runs before the flag is dropped, or refresh would replace the text with the document's
        // lines and a ninth one would vanish as it is typed.
        refresh();
        m_typingScenario = false;
    });
    m_scenarioNote = newWarningLabel(final, QStringLiteral("enunciadoAviso"));
    finalLayout->addWidget(new QLabel(QStringLiteral("Enunciado"), final));
    finalLayout->addWidget(m_scenario);
    finalLayout->addWidget(m_scenarioNote);
    auto* sheet = new QGridLayout;
    sheet->addWidget(new QLabel(QStringLiteral("Termo"), final), 0, 0);
    sheet->addWidget(new QLabel(QStringLiteral("Marca"), final), 0, 1);
    sheet->addWidget(new QLabel(QStringLiteral("Resposta"), final), 0, 2);
    for (int n = 1; n <= ContestSetup::Terms; ++n) {
        // One row of the answer sheet as a table: the references let the loop below put each new
        // box in the member array of its column, and the key serves both as object name and as key
        // in the document. For n = 3 the keys are termo3, marca3 and resposta3.
        const struct {
            std::array<QLineEdit*, ContestSetup::Terms>& boxes;
            const char* key;
            const char* name;
        } columns[] = {{m_terms, "termo", "Termo %1"},
                       {m_marks, "marca", "Marca do termo %1"},
                       {m_answers, "resposta",
                        n == 1 ? "Resposta %1, mostrada desde o início" : "Resposta %1"}};
        for (int c = 0; c < 3; ++c) {
            const QString key = QString::fromLatin1(columns[c].key) + QString::number(n);
            QLineEdit* box = newBox(final, key, QString::fromUtf8(columns[c].name).arg(n));
            columns[c].boxes[n - 1] = box;
            connect(box, &QLineEdit::textEdited, this, [this, key](const QString& text) {
                setValue(QStringLiteral("final"), key, text);
            });
            sheet->addWidget(box, n, c);
        }
    }
    finalLayout->addLayout(sheet);
    m_statementPreview = new QLabel(final);
    m_statementPreview->setObjectName(QStringLiteral("previaEnunciado"));
    m_solutionPreview = new QLabel(final);
    m_solutionPreview->setObjectName(QStringLiteral("previaSolucao"));
    for (QLabel* preview : {m_statementPreview, m_solutionPreview}) {
        preview->setFixedSize(790, 406);
        finalLayout->addWidget(preview);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_banner);
    layout->addWidget(teams);
    layout->addWidget(authors);
    layout->addWidget(final);
    layout->addStretch();
    refresh();
}

// The form's edits end here. Calls made while refresh fills the widgets are dropped, and edited
// goes out only once the document has taken the value, so listeners find it up to date. During
// scenario typing it can go out several times for one keystroke, once per line stored.
void SetupForm::setValue(const QString& group, const QString& key, const QString& value) {
    if (m_showing)
        return;
    // A scenario line left empty where the file has none is no change.
    if (!m_contest.setup().value(group, key) && value.isEmpty() && key.startsWith(u'l'))
        return;
    try {
        m_contest.setup().setValue(group, key, value);
    } catch (const Failure&) {
        return; // a refused file is shown, never edited
    }
    if (!m_typingScenario)
        refresh();
    emit edited();
}

namespace {

// Why the program would not show the picture; "" when it would.
QString pictureRefusal(const QString& path) {
    // The length is tested before the file is opened as an image, and the dimensions are asked for
    // without decoding the picture here. A file or a side exactly at its limit passes.
    if (QFileInfo(path).size() > ContestSetup::MaxPictureBytes)
        return QStringLiteral("a imagem tem mais de 32 MiB");
    QImageReader reader(path);
    // Judges the bytes rather than the extension: a PNG named .jpg is taken as a PNG.
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "jpeg" && reader.format() != "png")
        return QStringLiteral("não é uma imagem JPEG nem PNG");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > ContestSetup::MaxPictureSide ||
        size.height() > ContestSetup::MaxPictureSide)
        return QStringLiteral("a imagem tem mais de 8000 × 8000 pixels");
    return {};
}

} // namespace

// Gets the picture into the contest's folder first and names it in the document last, so a
// cancelled dialog, a refused picture or a failed copy leaves the document as it was. Only the
// file name is stored, not the path.
void SetupForm::choosePicture(int slot) {
    const QString chosen = m_choose(this);
    if (chosen.isEmpty())
        return;
    if (const QString refusal = pictureRefusal(chosen); !refusal.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Zendrilo — editor de concurso"),
                        QStringLiteral("%1: %2; o programa não a mostraria.")
                            .arg(QFileInfo(chosen).fileName(), refusal),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("imagemRecusada"));
        box.exec();
        return;
    }
    const QString folder = m_contest.folder();
    QString name = QFileInfo(chosen).fileName();
    const QString inFolder = QDir(folder).filePath(name);
    // Canonical paths see through links and relative parts, so a file picked from the contest's
    // folder itself is recognised and used in place. When the folder has no file of that name, the
    // second path is empty and the two differ.
    if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(inFolder).canonicalFilePath()) {
        name = placeInFolder(folder, chosen);
        const QString target = QDir(folder).filePath(name);
        // A target that exists here was matched by content in placeInFolder, so it is reused
        // instead of copied.
        if (!QFileInfo::exists(target) && !QFile::copy(chosen, target)) {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Zendrilo — editor de concurso"),
                            QStringLiteral("A imagem não pôde ser copiada para a pasta do "
                                           "concurso: %1")
                                .arg(QDir::toNativeSeparators(target)),
                            QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("erroAoCopiar"));
            box.exec();
            return;
        }
    }
    setValue(team(slot), QStringLiteral("imagem"), name);
}

// A document that cannot be edited is still shown, with its problem in the banner and its text
// boxes disabled.
void SetupForm::refresh() {
    m_showing = true;
    const SetupDocument& document = m_contest.setup();
    showWarning(m_banner, document.editable() ? QString() : document.problem());
    ContestSetup setup = document.setup();
    setup.folder = QDir(m_contest.folder()).absolutePath() + u'/';
    for (int slot = 1; slot <= ContestSetup::Teams; ++slot) {
        const int i = slot - 1;
        // Set only when different: setText moves the cursor to the end, which would disturb an
        // author typing in the middle of a name.
        if (m_names[i]->text() != setup.names[i])
            m_names[i]->setText(setup.names[i]);
        const bool cut = setup.named[i] && !TeamNameFit::fits(setup.names[i]);
        showWarning(m_nameNotes[i],
                    cut ? QStringLiteral("O nome não cabe no quadro: aparece como \"%1\"")
                              .arg(TeamNameFit::shown(setup.names[i]))
                        : QString());
        const QString& picture = setup.pictures[i];
        m_pictureNames[i]->setText(picture.isEmpty() ? QStringLiteral("Imagem do programa")
                                                     : picture);
        m_noPictureButtons[i]->setEnabled(!picture.isEmpty());
        for (QWidget* w :
             {static_cast<QWidget*>(m_names[i]), static_cast<QWidget*>(m_pictureButtons[i])})
            w->setEnabled(document.editable());
    }
    for (int a = 0; a < ContestSetup::Authors; ++a) {
        if (m_authors[a]->text() != setup.authors[a])
            m_authors[a]->setText(setup.authors[a]);
        m_authors[a]->setEnabled(document.editable());
    }
    if (!m_typingScenario && m_scenario->toPlainText() != setup.scenario.join(u'\n'))
        m_scenario->setPlainText(setup.scenario.join(u'\n'));
    m_scenario->setEnabled(document.editable());
    // Counts what is in the box, not in the document, since the lines past the limit are never
    // stored.
    const int lines = m_scenario->toPlainText().split(u'\n').size();
    showWarning(
        m_scenarioNote,
        lines > ContestSetup::ScenarioLines
            ? QStringLiteral("O enunciado tem %1 linhas: só as oito primeiras aparecem").arg(lines)
            : QString());
    for (int n = 0; n < ContestSetup::Terms; ++n) {
        const std::pair<QLineEdit*, QString> fields[] = {{m_terms[n], setup.terms[n]},
                                                         {m_marks[n], setup.marks[n]},
                                                         {m_answers[n], setup.answers[n]}};
        for (const auto& [box, text] : fields) {
            if (box->text() != text)
                box->setText(text);
            box->setEnabled(document.editable());
        }
    }
    m_showing = false;
    // The current setup is shared state outside this form, and showPreviews draws under it. The
    // form's copy takes its place just for the drawing, and the former one is put back after.
    const ContestSetup before = ContestSetup::current();
    ContestSetup::makeCurrent(setup);
    showPreviews();
    ContestSetup::makeCurrent(before);
}

// Expects the setup to be drawn to be the current one, as refresh arranges. The final page is
// built on throwaway models, off screen, and grabbed twice.
void SetupForm::showPreviews() {
    const ContestSetup& setup = ContestSetup::current();
    for (int slot = 1; slot <= ContestSetup::Teams; ++slot)
        m_cards[slot - 1]->setPixmap(QPixmap::fromImage(TeamArtwork::teamPicture(slot, {153, 89})));
    // The final page as the program builds it from this contest: its statement, and its sheet
    // revealed.
    PreviewModels models;
    FinalRound round(models.scores, models.cues);
    // Given no parent, so it is deleted below; page goes with it as its child, while round, which
    // page was built on, is still alive.
    QWidget* area = PreviewModels::newPageArea(nullptr, QStringLiteral("previaFinal"));
    auto* page = new FinalPage(area, round);
    page->setGeometry(0, 0, 790, 406);
    page->showStatement();
    page->ensurePolished();
    area->ensurePolished();
    m_statementPreview->setPixmap(area->grab());
    // Comes only after the statement has been grabbed, since it changes the round the page is
    // built on; the second tab is then brought up for the solution picture.
    round.reveal();
    if (auto* book = page->findChild<QTabWidget*>(ids::FinalTabs))
        book->setCurrentIndex(1);
    m_solutionPreview->setPixmap(area->grab());
    delete area;
    Q_UNUSED(setup);
}
