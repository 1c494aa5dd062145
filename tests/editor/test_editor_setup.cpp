// The editor's section of the contest's own file: the names with their cards, the pictures
// copied into the folder, the authors, the final; saved so that what the author did not touch
// stays byte for byte.
#include "banks/contest_setup.h"
#include "editor/editor_window.h"
#include "editor/setup_form.h"
#include "support/file_bytes.h"
#include "views/font_substitutions.h"
#include "views/team_artwork.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

template <class W = QWidget> W* find(QWidget* parent, const QString& name) {
    // The search goes by object name and by type, so a widget of the right name but another class
    // counts as not found.
    W* widget = parent->findChild<W*>(name);
    // qFatal() ends the whole run, which is why callers use the result without a null check.
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// Clears the box and types the text key by key, accented letters too.
void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    // One Delete removes the whole selection; in an empty field it changes nothing.
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // keyClick() takes a plain char and works out the key from it, which suits ASCII only. A
        // letter such as "õ" (U+00F5) is sent as the text of an unknown key instead.
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QByteArray png(const QSize& size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must be named, since a buffer has no file suffix to tell it from. PNG is
    // lossless, so decoding the bytes gives the same pixels back.
    image.save(&buffer, "PNG");
    return bytes;
}

// What a card label shows, as an image.
QImage card(EditorWindow& window, int slot) {
    // Images of different formats never compare equal in Qt, so both sides of a card comparison
    // are brought to RGB32.
    return find<QLabel>(&window, QStringLiteral("quadro%1").arg(slot))
        ->pixmap()
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QString note(EditorWindow& window, const QString& id) {
    QLabel* label = find<QLabel>(&window, id);
    // A hidden label may still hold an old text, so hidden counts as no note. isHidden() asks
    // about the label itself; isVisible() would also be false when a parent is out of view.
    return label->isHidden() ? QString() : label->text();
}

// Answers the next message box with OK, recording its id and text.
void answerBox(QString* seen) {
    // Must be called before the action that opens the box: the box blocks its caller, and the
    // timer fires inside the box's own event loop. If no message box is up by then, seen stays as
    // it was and the caller's comparison fails. The string must outlive the timer.
    QTimer::singleShot(0, [seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        *seen = box->objectName() + QStringLiteral(": ") + box->text();
        box->accept();
    });
}

// The comment, the CRLF line ends, the uneven blanks around "=" and the blanks after "Leões" would
// all show up as changed bytes if the file were written anew. Only team 1 and the first author are
// given, so the other fields start from values that are not in the file.
const QByteArray handWritten = "; o nosso concurso\r\n"
                               "[equipe1]\r\n"
                               "nome = Leões   \r\n"
                               "cor=vermelho\r\n"
                               "\r\n"
                               "[citacoes]\r\n"
                               "autor1=Camões\r\n";

} // namespace

// Each test opens its own window on a fresh temporary folder and works it through widgets found by
// object name, then looks at the labels, at the files on disk or at what ContestSetup::read()
// makes of them.
class TestEditorSetup : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests: how a name fits its card depends on the fonts, so the
    // substitutions come before any card is drawn.
    void initTestCase() { installFontSubstitutions(); }
    // The current setup is shared by the whole process. Qt Test calls this after every test,
    // failed ones too, so one contest does not leak into the next.
    void cleanup() { ContestSetup::makeCurrent(ContestSetup::builtIn()); }

    // Opened, edited in a few places, saved: every byte the author did not touch is kept, and
    // the program reads what was typed; the chosen picture is copied into the folder.
    void roundTrip() {
        QTemporaryDir dir;
        // The picture starts outside the contest folder, so finding it there later proves the
        // copy.
        QTemporaryDir elsewhere;
        writeAll(dir.filePath(QStringLiteral("concurso.ini")), handWritten);
        const QByteArray picture = png({300, 200}, Qt::darkGreen);
        writeAll(elsewhere.filePath(QStringLiteral("corujas.png")), picture);
        EditorWindow window(dir.path());
        window.show();
        QCOMPARE(find<QLineEdit>(&window, QStringLiteral("nome1"))->text(),
                 QStringLiteral("Leões"));
        QCOMPARE(find<QLineEdit>(&window, QStringLiteral("nome2"))->text(),
                 QStringLiteral("Quenda"));
        QCOMPARE(find<QLineEdit>(&window, QStringLiteral("autor1"))->text(),
                 QStringLiteral("Camões"));
        // The quote form offers the file's authors.
        QCOMPARE(find<QRadioButton>(&window, QStringLiteral("autorTolvask"))->text(),
                 QStringLiteral("Camões"));

        type(find<QLineEdit>(&window, QStringLiteral("nome2")), QStringLiteral("Corujas"));
        // Stands in for asking the author to pick a file, and must be set before the button is
        // clicked.
        window.setupForm().setPictureChooser(
            [&elsewhere](QWidget*) { return elsewhere.filePath(QStringLiteral("corujas.png")); });
        find<QPushButton>(&window, QStringLiteral("imagem2"))->click();
        type(find<QLineEdit>(&window, QStringLiteral("autor2")), QStringLiteral("Pessoa"));
        QCOMPARE(find<QRadioButton>(&window, QStringLiteral("autorBrenmyr"))->text(),
                 QStringLiteral("Pessoa"));
        QVERIFY(window.isWindowModified());
        find<QAction>(&window, QStringLiteral("salvar"))->trigger();
        QVERIFY(!window.isWindowModified());

        // The new author joins the existing [citacoes] group, while [equipe2] is added at the end
        // after a blank line. Added values are quoted and take the file's CRLF; the old lines keep
        // their unquoted form and trailing blanks.
        QCOMPARE(readAll(dir.filePath(QStringLiteral("concurso.ini"))),
                 QByteArray("; o nosso concurso\r\n"
                            "[equipe1]\r\n"
                            "nome = Leões   \r\n"
                            "cor=vermelho\r\n"
                            "\r\n"
                            "[citacoes]\r\n"
                            "autor1=Camões\r\n"
                            "autor2=\"Pessoa\"\r\n"
                            "\r\n"
                            "[equipe2]\r\n"
                            "nome=\"Corujas\"\r\n"
                            "imagem=\"corujas.png\"\r\n"));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("corujas.png"))), picture);
        const ContestSetup read = ContestSetup::read(dir.path());
        // name() counts teams from 1, while pictures and authors are lists from 0: team 2 has its
        // picture at index 1.
        QCOMPARE(read.name(2), QStringLiteral("Corujas"));
        QCOMPARE(read.pictures[1], QStringLiteral("corujas.png"));
        QCOMPARE(read.authors[1], QStringLiteral("Pessoa"));
        // The card shows the picture at the frame's size.
        QCOMPARE(card(window, 2),
                 QImage::fromData(picture)
                     .scaled(153, 89, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32));
    }

    // Each name's card as the window draws it, and a name that does not fit said and shown cut.
    void nameOnItsCard_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");
        // An empty second column means that no note may be shown.
        QTest::newRow("fits") << QStringLiteral("Corujas") << QString();
        QTest::newRow("long, drawn smaller") << QStringLiteral("Tubarões") << QString();
        QTest::newRow("does not fit")
            << QStringLiteral("Guerreiros do Norte Distante")
            << QStringLiteral("O nome não cabe no quadro: aparece como \"Guerreiros…\"");
    }
    void nameOnItsCard() {
        QFETCH(QString, name);
        QFETCH(QString, said);
        QTemporaryDir dir;
        EditorWindow window(dir.path());
        window.show();
        type(find<QLineEdit>(&window, QStringLiteral("nome3")), name);
        QCOMPARE(note(window, QStringLiteral("nome3Aviso")), said);
        // The full name is passed even when it does not fit, so the card in the window must match
        // teamCard()'s own way of shrinking or cutting it, pixel for pixel.
        const QImage drawn =
            TeamArtwork::teamCard(3, name, {153, 89}).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(card(window, 3), drawn);
        // Another name must give another picture; otherwise the comparison above would also pass
        // for cards that leave the name out.
        QVERIFY(card(window, 3) != TeamArtwork::teamCard(3, QStringLiteral("Outro"), {153, 89})
                                       .convertToFormat(QImage::Format_RGB32));
    }

    // A picture the program would not show is refused before it is copied.
    void pictureRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        // The file is called p.png in every row, so the refusal has to come from the content and
        // not from the suffix.
        QTest::newRow("not a picture")
            << QByteArray("texto")
            << QStringLiteral(
                   "imagemRecusada: p.png: não é uma imagem JPEG nem PNG; o programa não "
                   "a mostraria.");
        // One pixel over the limit in width alone, with a height of 1 to keep the image small.
        QTest::newRow("too wide") << png({8001, 1}, Qt::red)
                                  << QStringLiteral("imagemRecusada: p.png: a imagem tem mais de "
                                                    "8000 × 8000 pixels; o programa não a "
                                                    "mostraria.");
    }
    void pictureRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        writeAll(elsewhere.filePath(QStringLiteral("p.png")), bytes);
        EditorWindow window(dir.path());
        window.show();
        window.setupForm().setPictureChooser(
            [&elsewhere](QWidget*) { return elsewhere.filePath(QStringLiteral("p.png")); });
        QString seen;
        // Armed before the click, which returns only once the box has been closed.
        answerBox(&seen);
        find<QPushButton>(&window, QStringLiteral("imagem1"))->click();
        QCOMPARE(seen, said);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("p.png"))));
        // A refusal leaves the contest unchanged too, so there is nothing to save.
        QVERIFY(!window.contest().needsSave());
    }

    // The scenario: more than eight lines said; the final page's preview follows what is typed.
    void scenarioAndSheet() {
        QTemporaryDir dir;
        EditorWindow window(dir.path());
        window.show();
        auto* scenario = find<QPlainTextEdit>(&window, QStringLiteral("enunciado"));
        // The folder is empty, so the form starts from the built-in scenario, one list entry to a
        // line.
        QCOMPARE(scenario->toPlainText(), ContestSetup::builtIn().scenario.join(u'\n'));
        const QImage statementBefore =
            find<QLabel>(&window, QStringLiteral("previaEnunciado"))->pixmap().toImage();
        const QImage solutionBefore =
            find<QLabel>(&window, QStringLiteral("previaSolucao"))->pixmap().toImage();
        // Nine lines, one more than the eight that are shown, is the smallest text that brings up
        // the note.
        scenario->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
        QCOMPARE(note(window, QStringLiteral("enunciadoAviso")),
                 QStringLiteral("O enunciado tem 9 linhas: só as oito primeiras aparecem"));
        QVERIFY(find<QLabel>(&window, QStringLiteral("previaEnunciado"))->pixmap().toImage() !=
                statementBefore);
        // Back to two lines, the note must go away again without a save.
        scenario->setPlainText(QStringLiteral("Ana chegou.\nRui saiu."));
        QCOMPARE(note(window, QStringLiteral("enunciadoAviso")), QString());
        type(find<QLineEdit>(&window, QStringLiteral("resposta2")), QStringLiteral("Rui calado"));
        QVERIFY(find<QLabel>(&window, QStringLiteral("previaSolucao"))->pixmap().toImage() !=
                solutionBefore);
        // There was no concurso.ini before, so this save has to create what is read back next.
        find<QAction>(&window, QStringLiteral("salvar"))->trigger();
        const ContestSetup read = ContestSetup::read(dir.path());
        QCOMPARE(read.scenario, (QStringList{"Ana chegou.", "Rui saiu."}));
        QCOMPARE(read.answers[1], QStringLiteral("Rui calado"));
        // The third answer was never edited, so it still reads as the built-in one.
        QCOMPARE(read.answers[2], ContestSetup::builtIn().answers[2]);
    }

    // A file the program refuses is shown as refused and never written.
    void refusedFile() {
        QTemporaryDir dir;
        // The second line has no "=", hence the ":2:" expected in the message.
        writeAll(dir.filePath(QStringLiteral("concurso.ini")), "[equipe1]\nsem igual\n");
        EditorWindow window(dir.path());
        window.show();
        QVERIFY(note(window, QStringLiteral("concursoProblema"))
                    .contains(QStringLiteral(":2: a linha não é [grupo] nem chave=valor")));
        // The field is locked and shows a name that is not from the file, so nothing can be typed
        // over a file that was not understood.
        QVERIFY(!find<QLineEdit>(&window, QStringLiteral("nome1"))->isEnabled());
        QCOMPARE(find<QLineEdit>(&window, QStringLiteral("nome1"))->text(),
                 QStringLiteral("Tarvo"));
        QVERIFY(!window.contest().needsSave());
    }
};

// Widgets and pixmaps need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestEditorSetup)
#include "test_editor_setup.moc"
