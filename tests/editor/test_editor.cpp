// The contest editor driven through its widgets, as an author drives it.
#include "banks/bank_check.h"
#include "banks/bank_layout.h"
#include "banks/banks.h"
#include "base/failure.h"
#include "contest/question_round.h"
#include "editor/editor_window.h"
#include "support/file_bytes.h"
#include "views/font_substitutions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using namespace BankLayout;

namespace {

// Drives real EditorWindow objects with clicks, key events and actions, then compares what the
// widgets show, what the contest in memory holds and what is on disk. A test opens a window on a
// temporary folder, finds widgets by object name within a bank's section, edits, saves, and often
// reads the result back through Banks, the program's loader. A message box blocks the call that
// opens it, so its answer is queued on a zero timer before the save or close. setBeforeReplace()
// lets a test step into the middle of a save, to make it fail or to change the folder.
template <class W = QWidget> W* find(QWidget* parent, const QString& name) {
    W* widget = parent->findChild<W*>(name);
    // A wrong name or a widget of another type ends the whole run here with the name printed,
    // where a null pointer would crash later without saying which widget was meant.
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// Names such as texto, respostaA and chave occur in more than one section, so a search has to
// start from the bank's own section and not from the window.
QWidget* section(EditorWindow& window, int bank) {
    return find(&window, QStringLiteral("fase%1").arg(bank));
}

QLineEdit* box(EditorWindow& window, int bank, const QString& id) {
    return find<QLineEdit>(section(window, bank), id);
}

QString warning(EditorWindow& window, int bank, const QString& id) {
    // Shown whenever its section is on show.
    QLabel* label = find<QLabel>(section(window, bank), id + QStringLiteral("Aviso"));
    // isVisibleTo() ignores whether the section's tab is the current one, so a warning can be read
    // from any tab. A hidden warning reads as an empty text, the same as no warning.
    return label->isVisibleTo(section(window, bank)) ? label->text() : QString();
}

// Types the text key by key, accented letters and symbols too (as a keyboard layout has them).
void typeKeys(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the basic plane takes two UTF-16 units and is sent as one key; the
        // step at the end of the loop then skips its second half.
        const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
        const QString key = text.mid(i, length);
        // keyClick() takes a plain char, which serves ASCII. Any other character, such as é or →,
        // goes as a key event that carries its text and no known key code.
        if (key[0].unicode() < 0x80)
            QTest::keyClick(widget, key[0].toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, key, Qt::NoModifier);
        i += length - 1;
    }
}

// Clears the box and types the text.
void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    // The old text goes by a key press, as an author would remove it. QLineEdit::setText() would
    // not emit textEdited(), so an editor listening for typing would miss it.
    QTest::keyClick(edit, Qt::Key_Delete);
    typeKeys(edit, text);
}

// A click near the left end, where a radio button's circle and caption are.
void click(QWidget* widget) {
    // For a widget 200 wide this clicks at x = 10; for one 12 wide at x = 6, so the point stays
    // inside.
    QTest::mouseClick(widget, Qt::LeftButton, {},
                      QPoint(std::min(10, widget->width() / 2), widget->height() / 2));
}

// The bank and question number are part of the text, so a line saved in the wrong place cannot
// compare equal. Question 7 of bank 1 reads "Questão 1.7 é ótima?".
QString questionText(int bank, int n) {
    return QStringLiteral("Questão %1.%2 é ótima?").arg(bank).arg(n);
}
// Answer 2 of question 7 in bank 1 reads "C) é 1.7"; the letter comes from counting on from A.
QString answerText(int bank, int n, int a) {
    return QStringLiteral("%1) é %2.%3").arg(QChar(u'A' + a)).arg(bank).arg(n);
}

// trigger() returns when the save is over, including any message box it opened. A test that
// expects a box must therefore queue the answer before calling this.
void save(EditorWindow& window) {
    find<QAction>(&window, QStringLiteral("salvar"))->trigger();
}

// Answers the unsaved-changes prompt (or another message box) with the named button once it
// shows; records its text.
void answerPrompt(const QString& button, QString* text,
                  const QString& id = QStringLiteral("alteracoesNaoGravadas")) {
    // The zero timer fires as soon as an event loop runs, which is normally the loop of the box
    // itself. Call this right before the step that opens the box: if events are handled earlier,
    // the timer finds no box, does nothing, and the box then waits for an answer.
    QTimer::singleShot(0, [button, text, id] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Another box, or none, leaves the text as it was, so a caller can tell from an empty text
        // that the expected question was not asked.
        if (!box || box->objectName() != id)
            return;
        *text = box->text();
        click(box->findChild<QAbstractButton*>(button));
    });
}

// Shows question n of a board's bank, as the author does: by its tile.
void showQuestion(EditorWindow& window, int bank, int n) {
    const int rows = Boards::rows(bank);
    for (int c = 1; c <= Boards::Columns; ++c)
        for (int r = 1; r <= rows; ++r)
            if (Boards::questionAt(rows, c, r) == n)
                click(find(section(window, bank),
                           QStringLiteral("f%1t%2b%3").arg(bank).arg(c).arg(r)));
}

QString status(EditorWindow& window) {
    return window.statusBar()->currentMessage();
}

} // namespace

class TestEditor : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. Whether a text fits its card, which showsTheChecks asks,
    // depends on the font, so the substitutions have to be in place before any window is built.
    void initTestCase() { installFontSubstitutions(); }

    // A whole contest typed into an empty folder, saved, and read back by the program's loader
    // where each phase looks for it.
    void writesAWholeContestFromEmpty() {
        QTemporaryDir dir;
        EditorWindow window(dir.path());
        window.show();
        // An empty folder is a normal start: the missing bank is reported in its section, and the
        // section can still be filled in.
        QVERIFY(find<QLabel>(section(window, 1), QStringLiteral("fase1Problema"))
                    ->text()
                    .contains(QStringLiteral("arquivo não encontrado")));

        for (int bank : {PhaseOneBank, PhaseTwoBank}) {
            const int rows = Boards::rows(bank);
            for (int c = 1; c <= Boards::Columns; ++c)
                for (int r = 1; r <= rows; ++r) {
                    // The tiles go column by column, so n is worked out from the position and used
                    // both for the texts and for the key.
                    const int n = Boards::questionAt(rows, c, r);
                    click(find(section(window, bank),
                               QStringLiteral("f%1t%2b%3").arg(bank).arg(c).arg(r)));
                    type(box(window, bank, QStringLiteral("texto")), questionText(bank, n));
                    for (int a = 0; a < Answers; ++a)
                        type(box(window, bank, QStringLiteral("resposta") + QChar(u'A' + a)),
                             answerText(bank, n, a));
                    // The right answer moves with the question and differs between the two banks:
                    // question 7 gets A in bank 1 (8 % 4 = 0) and B in bank 2 (9 % 4 = 1). A key
                    // saved for the wrong question or bank is then likely to show.
                    click(find(section(window, bank),
                               QStringLiteral("certa") + QChar(u'A' + (n + bank) % 4)));
                }
        }
        constexpr int quotes = 3;
        for (int n = 1; n <= quotes; ++n) {
            // The new quote becomes the one being edited, so the text and author set next belong
            // to it.
            click(find(section(window, 3), QStringLiteral("novaCitacao")));
            type(box(window, 3, QStringLiteral("citacao")), QStringLiteral("Citação %1").arg(n));
            click(find(section(window, 3),
                       n % 2 ? QStringLiteral("autorTolvask") : QStringLiteral("autorBrenmyr")));
        }
        for (int n = 1; n <= Puzzles; ++n) {
            click(find(section(window, 4), QStringLiteral("enigma%1").arg(n)));
            type(box(window, 4, QStringLiteral("dica")), QStringLiteral("Dica nº %1").arg(n));
            // The words are typed without their end mark. The editor adds it, so the loader is
            // expected to read "AÇÃO 11-" for the first one.
            for (int w = 1; w <= Words; ++w)
                type(box(window, 4, QStringLiteral("palavra%1").arg(w)),
                     QStringLiteral("AÇÃO %1%2").arg(n).arg(w));
        }
        QVERIFY(window.isWindowModified());
        save(window);
        QVERIFY(!window.isWindowModified());

        // A fresh loader reads the files, so the comparisons below rest on what was written and
        // not on what the window still holds.
        Banks banks;
        for (int b = 1; b <= 4; ++b)
            banks.load(b, dir.filePath(fileName(b)));
        for (int bank : {PhaseOneBank, PhaseTwoBank}) {
            const int count = bank == PhaseOneBank ? PhaseOneQuestions : PhaseTwoQuestions;
            for (int n = 1; n <= count; ++n) {
                QCOMPARE(banks.line(bank, questionLine(n)), questionText(bank, n));
                for (int a = 0; a < Answers; ++a)
                    QCOMPARE(banks.line(bank, answerLine(n, a)), answerText(bank, n, a));
                // The same formula as when the answers were clicked; keys count from 1, so answer
                // A is stored as 1.
                QCOMPARE(banks.line(bank, keyLine(n)), keyOf((n + bank) % 4));
            }
        }
        for (int n = 1; n <= quotes; ++n) {
            QCOMPARE(banks.line(QuoteBank, quoteLine(n)), QStringLiteral("Citação %1").arg(n));
            QCOMPARE(banks.line(QuoteBank, authorLine(n)), n % 2 ? Tolvask : Brenmyr);
        }
        for (int n = 1; n <= Puzzles; ++n) {
            QCOMPARE(banks.line(PuzzleBank, clueLine(n)), QStringLiteral("Dica nº %1").arg(n));
            for (int w = 1; w <= Words; ++w)
                QCOMPARE(banks.line(PuzzleBank, wordLine(n, w)),
                         QStringLiteral("AÇÃO %1%2-").arg(n).arg(w));
        }
        QStringEncoder encoder("windows-1252");
        // The loader returns decoded text, so the encoding and line ends are checked on the raw
        // bytes: Ç and Ã as single Windows-1252 bytes, the line closed by CR LF.
        QVERIFY(readAll(dir.filePath(fileName(PuzzleBank)))
                    .contains(QByteArray(encoder.encode(QStringLiteral("AÇÃO 11-\r\n")))));
        // The checker has to agree as well. A contest with every field filled in has no problem to
        // report, and the first one found is printed with its file.
        for (const BankReport& report : checkFolder(dir.path()))
            for (const Problem& problem : report.problems)
                QFAIL(qPrintable(report.path + QStringLiteral(": ") + problem.message));
    }

    // The sample contest opened and saved unchanged: nothing is written, the bytes stay.
    void savesTheSampleUnchanged() {
        QTemporaryDir dir;
        for (int b = 1; b <= 4; ++b)
            QVERIFY(QFile::copy(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") + fileName(b),
                                dir.filePath(fileName(b))));
        EditorWindow window(dir.path());
        // The edit and its undo leave the bank as it was read, so the save has to notice that
        // there is nothing to write although the undo stack was used.
        type(box(window, 1, QStringLiteral("texto")), QStringLiteral("outra"));
        find<QAction>(&window, QStringLiteral("acaoDesfazer"))->trigger();
        save(window);
        for (int b = 1; b <= 4; ++b) {
            QCOMPARE(readAll(dir.filePath(fileName(b))),
                     readAll(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") + fileName(b)));
            // Writing over a bank keeps the previous content beside it as .bak, so the absence of
            // that file shows that no write took place, not even one of equal bytes.
            QVERIFY(!QFile::exists(dir.filePath(fileName(b) + QStringLiteral(".bak"))));
        }
    }

    // A character Windows-1252 cannot hold is refused as it is typed or pasted, with the reason
    // beside the field.
    void refusesACharacter_data() {
        QTest::addColumn<bool>("paste");
        QTest::newRow("typed") << false;
        QTest::newRow("pasted") << true;
    }
    void refusesACharacter() {
        QFETCH(bool, paste);
        QTemporaryDir dir;
        EditorWindow window(dir.path());
        window.show();
        QLineEdit* text = box(window, 1, QStringLiteral("texto"));
        type(text, QStringLiteral("Seta "));
        if (paste) {
            QGuiApplication::clipboard()->setText(QStringLiteral("→ direita"));
            // The pasted text holds one bad character among good ones and is refused whole: "
            // direita" does not get in either.
            text->paste();
        } else {
            typeKeys(text, QStringLiteral("→"));
        }
        QCOMPARE(text->text(), QStringLiteral("Seta "));
        // The box and the contest are checked separately, since a refused character must reach
        // neither.
        QCOMPARE(window.contest().bank(1).line(questionLine(1)), QStringLiteral("Seta "));
        QVERIFY2(warning(window, 1, QStringLiteral("texto"))
                     .startsWith(QStringLiteral("Recusado: o caractere \"→\" (U+2192) não existe "
                                                "em Windows-1252")),
                 qPrintable(warning(window, 1, QStringLiteral("texto"))));
        // The next accepted key clears the refusal.
        typeKeys(text, QStringLiteral("é"));
        QVERIFY(!warning(window, 1, QStringLiteral("texto")).contains(QStringLiteral("Recusado")));
        QCOMPARE(window.contest().bank(1).line(questionLine(1)), QStringLiteral("Seta é"));
    }

    // The checks beside their fields, in the checker's words.
    void showsTheChecks() {
        QTemporaryDir dir;
        EditorWindow window(dir.path());
        window.show();
        // A puzzle word longer than the grid's row.
        click(find(section(window, 4), QStringLiteral("enigma2")));
        type(box(window, 4, QStringLiteral("palavra1")), QStringLiteral("ABCDEFGHIJKLMNO"));
        // The clue "x" is there so that the word's length is the first problem found. value(0)
        // gives an empty Problem if the checker finds none, where an index would run past the
        // list.
        const QString expected =
            puzzleProblems(2, {QStringLiteral("x"), QStringLiteral("ABCDEFGHIJKLMNO-")})
                .value(0)
                .message;
        // Guards the comparison after it: an empty expected message would equal the empty text
        // that warning() gives for a hidden label.
        QVERIFY(expected.contains(QStringLiteral("só os 13 primeiros aparecem")));
        QCOMPARE(warning(window, 4, QStringLiteral("palavra1")), expected);
        // The puzzle's button carries the "!" as well, so a problem can be seen while another
        // puzzle is open.
        QCOMPARE(find<QPushButton>(section(window, 4), QStringLiteral("enigma2"))->text(),
                 QStringLiteral("Enigma 2 !"));
        // The end mark cannot be typed into a word.
        QTest::keyClicks(box(window, 4, QStringLiteral("palavra1")), QStringLiteral("-"));
        QVERIFY(warning(window, 4, QStringLiteral("palavra1"))
                    .startsWith(QStringLiteral("Recusado: o \"-\"")));
        // The grid shows the first 13 letters.
        QCOMPARE(find<QLabel>(section(window, 4), QStringLiteral("p1l13"))->text(),
                 QStringLiteral("M"));

        // A question without answers, and one too long for its card.
        QLineEdit* text = box(window, 1, QStringLiteral("texto"));
        // Typing a question makes its missing answers and key count as problems, while the short
        // text itself gets no warning.
        type(text, QStringLiteral("Curta?"));
        QCOMPARE(warning(window, 1, QStringLiteral("respostaA")),
                 QStringLiteral("pergunta 1: resposta A em branco"));
        QCOMPARE(warning(window, 1, QStringLiteral("chave")),
                 QStringLiteral("pergunta 1: chave vazia: nenhuma resposta conta como certa"));
        QCOMPARE(warning(window, 1, QStringLiteral("texto")), QString());
        type(text, QStringLiteral("Uma pergunta comprida demais para o cartão, "
                                  "que continua e continua sem parar até transbordar a área do "
                                  "cartão cor-de-rosa da página da pergunta?"));
        QVERIFY2(warning(window, 1, QStringLiteral("texto"))
                     .startsWith(QStringLiteral("o texto não cabe no cartão da pergunta")),
                 qPrintable(warning(window, 1, QStringLiteral("texto"))));
        // The preview is the question page itself.
        QCOMPARE(find<QLabel>(section(window, 1), QStringLiteral("perguntacap"))->text(),
                 text->text());
        // Choosing an answer clears the key's warning and stores its number counted from A as 1,
        // so C is 3.
        click(find(section(window, 1), QStringLiteral("certaC")));
        QCOMPARE(warning(window, 1, QStringLiteral("chave")), QString());
        QCOMPARE(window.contest().bank(1).line(keyLine(1)), QStringLiteral("3"));
    }

    // A key the board cannot match checks no radio button and says why; a click makes it exact.
    void keyNotExact() {
        QTemporaryDir dir;
        // Seven lines: the heading, the question, four answers and the key. The key is "1" with a
        // trailing space, which is not the exact text the board compares with.
        writeAll(dir.filePath(fileName(2)), "h\r\nQ\r\nA\r\nB\r\nC\r\nD\r\n1 \r\n");
        EditorWindow window(dir.path());
        // Checking A for a key that is nearly 1 would hide the problem from the author, so none of
        // the four may be checked.
        for (const char* right : {"certaA", "certaB", "certaC", "certaD"})
            QVERIFY(
                !find<QRadioButton>(section(window, 2), QString::fromLatin1(right))->isChecked());
        QVERIFY(warning(window, 2, QStringLiteral("chave"))
                    .contains(QStringLiteral("não é exatamente \"1\"")));
        click(find(section(window, 2), QStringLiteral("certaA")));
        QCOMPARE(window.contest().bank(2).line(keyLine(1)), QStringLiteral("1"));
    }

    // Every edit is undone and redone, in order, and shown where it was made.
    void undoesAndRedoes() {
        QTemporaryDir dir;
        EditorWindow window(dir.path());
        window.show();
        // Picks question 7 and is not itself an edit. The edits to be undone are the question's
        // text, its key, the new quote, the quote's text and its author, five in all.
        click(find(section(window, 1), QStringLiteral("f1t2b3")));
        type(box(window, 1, QStringLiteral("texto")), QStringLiteral("Q7"));
        click(find(section(window, 1), QStringLiteral("certaB")));
        click(find(section(window, 3), QStringLiteral("novaCitacao")));
        type(box(window, 3, QStringLiteral("citacao")), QStringLiteral("Frase"));
        QCOMPARE(window.contest().bank(1).line(questionLine(7)), QStringLiteral("Q7"));

        QAction* undo = find<QAction>(&window, QStringLiteral("acaoDesfazer"));
        QAction* redo = find<QAction>(&window, QStringLiteral("acaoRefazer"));
        // Undo's keys in a box take back the last edit of all (the author chosen), not the box's
        // own typing.
        click(find(section(window, 3), QStringLiteral("autorTolvask")));
        // Keyboard shortcuts work in the active window only, so the test waits for activation
        // before it sends the undo keys.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit* quote = box(window, 3, QStringLiteral("citacao"));
        quote->setFocus();
        QTest::keySequence(quote, QKeySequence(QKeySequence::Undo));
        QCOMPARE(window.contest().bank(3).line(authorLine(1)), QString());
        // A QLineEdit has an undo of its own that would take "Frase" away. The unchanged text
        // shows that the keys reached the editor's undo and not the box's.
        QCOMPARE(quote->text(), QStringLiteral("Frase"));
        QTest::keySequence(quote, QKeySequence(QKeySequence::Redo));
        QCOMPARE(window.contest().bank(3).line(authorLine(1)), Tolvask);
        QCOMPARE(quote->text(), QStringLiteral("Frase"));
        undo->trigger(); // the author
        QVERIFY(
            !find<QRadioButton>(section(window, 3), QStringLiteral("autorTolvask"))->isChecked());
        undo->trigger(); // the quote's text
        QCOMPARE(box(window, 3, QStringLiteral("citacao"))->text(), QString());
        undo->trigger(); // the quote itself
        // The bank was empty before the quote was added, so undoing it takes away every line that
        // came with it, and the list has no row left.
        QCOMPARE(window.contest().bank(3).lineCount(), 0);
        QCOMPARE(
            find<QListView>(section(window, 3), QStringLiteral("citacoes"))->model()->rowCount(),
            0);
        undo->trigger(); // the key
        // The quotes section was the last one used. Undoing the key brings back the first tab,
        // where that edit was made.
        QCOMPARE(window.findChild<QTabWidget*>(QStringLiteral("secoes"))->currentIndex(), 0);
        QVERIFY(!find<QRadioButton>(section(window, 1), QStringLiteral("certaB"))->isChecked());
        undo->trigger(); // the text typed
        QCOMPARE(box(window, 1, QStringLiteral("texto"))->text(), QString());
        // Five undos lead back to the state that was read, so nothing needs saving and there is
        // nothing more to undo.
        QVERIFY(!window.contest().needsSave());
        QVERIFY(!undo->isEnabled());

        // Five redos, one for each edit undone above. The typed texts come back whole, since
        // typing into a box counts as one edit and not one for each key.
        for (int i = 0; i < 5; ++i)
            redo->trigger();
        QCOMPARE(window.contest().bank(1).line(questionLine(7)), QStringLiteral("Q7"));
        QCOMPARE(window.contest().bank(1).line(keyLine(7)), QStringLiteral("2"));
        QCOMPARE(window.contest().bank(3).line(quoteLine(1)), QStringLiteral("Frase"));
        QCOMPARE(box(window, 3, QStringLiteral("citacao"))->text(), QStringLiteral("Frase"));
        QVERIFY(
            find<QRadioButton>(section(window, 3), QStringLiteral("autorTolvask"))->isChecked());
    }

    // Closing with unsaved changes asks: save, discard, or stay.
    void asksBeforeLosingChanges_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << "gravar" << true << true;
        QTest::newRow("discard") << "descartar" << true << false;
        QTest::newRow("cancel") << "cancelar" << false << false;
    }
    void asksBeforeLosingChanges() {
        QFETCH(QString, button);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QByteArray old("h\r\nFrase\r\nTolvask\r\n");
        writeAll(dir.filePath(fileName(3)), old);
        EditorWindow window(dir.path());
        window.show();
        click(find(section(window, 3), QStringLiteral("autorBrenmyr")));
        QString asked;
        // Queued before close(), which does not return until the prompt is answered.
        answerPrompt(button, &asked);
        // close() returns false when the window refuses, so the row's closed column covers both
        // the return value and whether the window is still visible.
        QCOMPARE(window.close(), closed);
        QCOMPARE(asked, QStringLiteral("Há alterações que ainda não foram gravadas."));
        QCOMPARE(window.isVisible(), !closed);
        QCOMPARE(readAll(dir.filePath(fileName(3))),
                 saved ? QByteArray("h\r\nFrase\r\nBrenmyr\r\n") : old);

        // Nothing left to save: no question.
        if (!closed) {
            find<QAction>(&window, QStringLiteral("acaoDesfazer"))->trigger();
            asked.clear();
            // If the prompt showed after all, this would cancel it, so close() would return false
            // and the test would fail instead of waiting for an answer.
            answerPrompt(QStringLiteral("cancelar"), &asked);
            QVERIFY(window.close());
            QCOMPARE(asked, QString());
        }
    }

    // A save that fails on the way says why in a message box; the old file stays whole and the
    // changes stay unsaved.
    void reportsAFailedSave() {
        QTemporaryDir dir;
        const QByteArray old("h\r\nFrase\r\nTolvask\r\n");
        writeAll(dir.filePath(fileName(3)), old);
        EditorWindow window(dir.path());
        window.show();
        // The hook runs when the new content is about to take the old file's place. Throwing from
        // it stands for a disk error at the last moment at which the old file can still be kept
        // whole.
        window.contest().setBeforeReplace([](const QString&) {
            throw Failure(QStringLiteral("Não foi possível gravar: disco cheio"));
        });
        click(find(section(window, 3), QStringLiteral("autorBrenmyr")));
        QString reported;
        // The error box is accepted directly, as no button has to be picked by name. The check on
        // its name keeps any other box from being taken for the error.
        QTimer::singleShot(0, [&reported] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QStringLiteral("erroAoGravar"))
                return;
            reported = box->text();
            box->accept();
        });
        save(window);
        QCOMPARE(reported, QStringLiteral("Não foi possível gravar: disco cheio"));
        QCOMPARE(readAll(dir.filePath(fileName(3))), old);
        // A failed save must not count as one: the window still shows unsaved changes, so the
        // author can try again.
        QVERIFY(window.isWindowModified());
        QVERIFY(window.contest().needsSave());
    }

    // Two editors on one folder: A saves question 1, then B, which read the bank before, saves
    // question 2. B's save asks before it writes over A's change, and does as the author says.
    // Also when A's save comes while B's is under way (both pressed Ctrl+S at once): after B's
    // look at the bank, before its rename.
    void asksBeforeWritingOverAnotherEditor_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<QString>("outcome"); // what B's status bar says
        for (const bool atOnce : {false, true}) {
            // Returns the row so that the columns can be streamed into it, and adds ", both at
            // once" to the name, which keeps the six rows' names apart.
            const auto row = [atOnce](const char* name) -> QTestData& {
                return QTest::addRow("%s%s", name, atOnce ? ", both at once" : "");
            };
            // At once, B's quote is written before it asks.
            row("reload") << "recarregar" << atOnce
                          << (atOnce ? "Gravado: bqfase3.txt. Recarregado: bqfase1.txt."
                                     : "Recarregado: bqfase1.txt. Nada foi gravado.");
            row("write over it") << "gravarPorCima" << atOnce
                                 << (atOnce ? "Gravado: bqfase3.txt, bqfase1.txt"
                                            : "Gravado: bqfase1.txt");
            row("cancel") << "cancelar" << atOnce
                          << (atOnce ? "Gravado: bqfase3.txt. Não gravado: bqfase1.txt foi "
                                       "alterado por outro programa."
                                     : "Nada foi gravado: bqfase1.txt foi alterado por outro "
                                       "programa.");
        }
    }
    void asksBeforeWritingOverAnotherEditor() {
        QFETCH(QString, button);
        QFETCH(bool, atOnce);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName(PhaseOneBank));
        const QString sample = QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") + fileName(1);
        QVERIFY(QFile::copy(sample, path));
        EditorWindow a(dir.path());
        EditorWindow b(dir.path());
        a.show();
        b.show();
        // Both original texts are read before either editor changes anything; later they tell
        // whose version of each question survived.
        const QString original1 = box(b, 1, QStringLiteral("texto"))->text();
        showQuestion(b, 1, 2);
        const QString original2 = box(b, 1, QStringLiteral("texto"))->text();

        QByteArray saved;
        // A's whole turn, kept as a function because it runs either before B starts or from inside
        // B's save. It keeps the file's bytes as A left them, to compare with the file or its .bak
        // afterwards.
        const auto saveA = [&] {
            showQuestion(a, 1, 1);
            type(box(a, 1, QStringLiteral("texto")), QStringLiteral("Pergunta de A"));
            save(a);
            saved = readAll(path);
        };
        // In the plain case A has finished before B edits, so the change is already on disk when B
        // starts to save.
        if (!atOnce)
            saveA();
        showQuestion(b, 1, 2);
        type(box(b, 1, QStringLiteral("texto")), QStringLiteral("Pergunta de B"));
        bool first = true;
        if (atOnce) {
            // B gets a second changed bank, the quotes. It is written while the question about
            // bqfase1.txt is still open, which is why the outcomes of these rows name bqfase3.txt
            // as saved.
            click(find(section(b, 3), QStringLiteral("novaCitacao")));
            type(box(b, 3, QStringLiteral("citacao")), QStringLiteral("Citação de B"));
        }
        if (atOnce)
            b.contest().setBeforeReplace([&](const QString&) {
                // The hook is called again for later replacements, such as when B writes over A's
                // change. exchange() lets A save on the first call only; a second save would
                // change the file under B again.
                if (std::exchange(first, false))
                    saveA();
            });
        QString asked;
        answerPrompt(button, &asked, QStringLiteral("alteradoPorOutro"));
        // A failed save's box in the question's place is closed, and said.
        QString failed;
        QTimer::singleShot(0, [&failed] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QStringLiteral("erroAoGravar"))
                return;
            failed = box->text();
            box->accept();
        });
        save(b);
        // The hook refers to local variables of this test, so it is dropped as soon as the save it
        // was meant for is over.
        b.contest().setBeforeReplace(nullptr);
        QCOMPARE(failed, QString());
        QCOMPARE(status(a), QStringLiteral("Gravado: bqfase1.txt"));
        QCOMPARE(asked, QStringLiteral("bqfase1.txt foi alterado por outro programa depois que o "
                                       "editor o leu."));
        QCOMPARE(status(b), outcome);
        if (atOnce) {
            Banks quotes;
            quotes.load(QuoteBank, dir.filePath(fileName(QuoteBank)));
            QCOMPARE(quotes.line(QuoteBank, quoteLine(1)), QStringLiteral("Citação de B"));
        }

        // What each editor shows of question 1 and 2 now, and what the file holds.
        const auto shown = [](EditorWindow& window) {
            QStringList texts;
            for (int n : {1, 2}) {
                showQuestion(window, 1, n);
                texts << box(window, 1, QStringLiteral("texto"))->text();
            }
            return texts;
        };
        Banks banks;
        banks.load(PhaseOneBank, path);
        const QStringList onDisk{banks.line(1, questionLine(1)), banks.line(1, questionLine(2))};
        // Reloading gives up B's own edit: question 1 is A's text, question 2 the original, and
        // nothing is left to save.
        if (button == "recarregar") {
            QCOMPARE(shown(b), (QStringList{"Pergunta de A", original2}));
            QCOMPARE(onDisk, (QStringList{"Pergunta de A", original2}));
            QVERIFY(!b.isWindowModified());
        } else if (button == "gravarPorCima") {
            // Writing over puts B's whole bank in place, so A's text for question 1 is gone from
            // the file and lives on in the .bak alone.
            QCOMPARE(shown(b), (QStringList{original1, "Pergunta de B"}));
            QCOMPARE(onDisk, (QStringList{original1, "Pergunta de B"}));
            QCOMPARE(readAll(path + QStringLiteral(".bak")), saved); // A's, kept
            QVERIFY(!b.isWindowModified());
        } else {
            // Cancelling keeps both sides: B still has its unsaved edit, and the file is byte for
            // byte what A saved.
            QCOMPARE(shown(b), (QStringList{original1, "Pergunta de B"}));
            QCOMPARE(readAll(path), saved);
            QVERIFY(b.isWindowModified());
        }
        // A is asked in its turn before it writes over B.
        type(box(a, 1, QStringLiteral("texto")), QStringLiteral("De A outra vez"));
        asked.clear();
        answerPrompt(QStringLiteral("cancelar"), &asked, QStringLiteral("alteradoPorOutro"));
        save(a);
        // With no box opened the queued answer is still waiting. Run now, it finds nothing to do;
        // left for later, it could answer another prompt and write to this test's text after it is
        // gone.
        QCoreApplication::processEvents(); // the answer goes, asked or not
        // The file differs from what A last saved only if B wrote over it. After a reload or a
        // cancel it is still A's, so A saves without a question.
        QCOMPARE(asked.isEmpty(), button != "gravarPorCima");
    }

    // A save that writes some banks and fails on another says which were written and which
    // were not: here another program puts a folder in bqfase3.txt's place between the writes.
    void saysWhatAPartialSaveWrote() {
        QTemporaryDir dir;
        for (int b = 1; b <= 4; ++b)
            QVERIFY(QFile::copy(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") + fileName(b),
                                dir.filePath(fileName(b))));
        EditorWindow window(dir.path());
        window.show();
        type(box(window, 1, QStringLiteral("texto")), QStringLiteral("Nova pergunta"));
        click(find(section(window, 3), QStringLiteral("autorBrenmyr")));
        click(find(section(window, 3), QStringLiteral("autorTolvask")));
        click(find(section(window, 3), QStringLiteral("autorBrenmyr")));
        type(box(window, 4, QStringLiteral("dica")), QStringLiteral("Nova dica"));
        const QString quotes = dir.filePath(fileName(QuoteBank));
        // The hook is given the path about to be replaced. For the quote bank it swaps the file
        // for a folder of the same name, so that this one replacement fails while the others go
        // through.
        window.contest().setBeforeReplace([&quotes](const QString& path) {
            if (path == quotes) {
                QFile::remove(quotes);
                QDir().mkdir(quotes);
            }
        });
        QString reported;
        QTimer::singleShot(0, [&reported] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QStringLiteral("erroAoGravar"))
                return;
            reported = box->text();
            box->accept();
        });
        save(window);
        // The puzzles are written although the quotes fail, so one bad bank does not hold back the
        // rest. The message names both groups, so the author knows what is on disk.
        QCOMPARE(reported,
                 QStringLiteral("Não foi possível gravar bqfase3.txt: é uma pasta, não um arquivo"
                                "\n\nGravados: bqfase1.txt, bqfase4.txt.\nNão gravado (o editor "
                                "não mexeu nele): bqfase3.txt."));
        Banks banks;
        banks.load(PhaseOneBank, dir.filePath(fileName(PhaseOneBank)));
        banks.load(PuzzleBank, dir.filePath(fileName(PuzzleBank)));
        QCOMPARE(banks.line(PhaseOneBank, questionLine(1)), QStringLiteral("Nova pergunta"));
        QCOMPARE(banks.line(PuzzleBank, clueLine(1)), QStringLiteral("Nova dica"));
        QVERIFY(QFileInfo(quotes).isDir());
        // The quote bank is still unsaved, so the window stays marked as modified although two
        // banks were written.
        QVERIFY(window.isWindowModified());
    }

    // A bank replaced, while the editor had it open, by a link to another contest's bank: the
    // save says so and writes nothing, in neither folder; the edit stays in the editor.
    void refusesALinkOutOfTheFolder() {
        QTemporaryDir dir;
        QTemporaryDir other;
        const QString sample = QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") + fileName(1);
        const QString path = dir.filePath(fileName(PhaseOneBank));
        const QString theirs = other.filePath(fileName(PhaseOneBank));
        QVERIFY(QFile::copy(sample, path));
        writeAll(theirs, "Outro concurso\r\nQual?\r\n");
        EditorWindow window(dir.path());
        window.show();
        type(box(window, 1, QStringLiteral("texto")), QStringLiteral("Pergunta deste concurso"));
        // The file is swapped for the link after the window has read it, so the refusal has to
        // come from a look at the path during the save.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(theirs, path));
        QString asked;
        // Set to agree to writing over, so that if the save took the link for a mere change by
        // another program, the question would be recorded in asked and the check below would fail.
        answerPrompt(QStringLiteral("gravarPorCima"), &asked, QStringLiteral("alteradoPorOutro"));
        QString reported;
        QTimer::singleShot(0, [&reported] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QStringLiteral("erroAoGravar"))
                return;
            reported = box->text();
            box->accept();
        });
        save(window);
        QCOMPARE(asked, QString());
        // The message names the link's real target. canonicalFilePath() resolves links along the
        // way, which matters where the temporary folder is itself reached through one.
        QCOMPARE(reported,
                 QStringLiteral("Não foi possível gravar bqfase1.txt: é um link para um arquivo "
                                "fora da pasta do concurso (%1); o editor não grava nele")
                     .arg(QFileInfo(theirs).canonicalFilePath()));
        QCOMPARE(readAll(theirs), QByteArray("Outro concurso\r\nQual?\r\n"));
        // Hidden files are listed too, so a temporary file or a .bak left behind in either folder
        // would show up here.
        QCOMPARE(QDir(other.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{fileName(PhaseOneBank)});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{fileName(PhaseOneBank)});
        QCOMPARE(box(window, 1, QStringLiteral("texto"))->text(),
                 QStringLiteral("Pergunta deste concurso"));
        QVERIFY(window.isWindowModified());
    }

    // Every widget has an id, and every edit box a name that says what it holds, for the tests,
    // tools and screen readers that find them.
    void namesEveryWidget() {
        QTemporaryDir dir;
        EditorWindow window(dir.path());
        window.show();
        // What Qt builds inside its own widgets is Qt's: the scroll bars of a scroll area
        // (inside its "qt_" containers), the status bar's size grip and the menu bar's menu for
        // the menus that do not fit.
        const auto qtOwn = [](QWidget* widget) {
            if (widget->inherits("QSizeGrip"))
                return true;
            // A menu without a title is taken for Qt's own overflow menu, so a menu added to the
            // editor needs a title for its name to be checked.
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->title().isEmpty())
                return true;
            // Looks at all the ancestors, since a scroll bar sits inside a container whose name
            // starts with "qt_" while having no name itself.
            for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
                if (up->objectName().startsWith(QStringLiteral("qt_")))
                    return true;
            return false;
        };
        QStringList unnamed;
        // findChildren() returns the widgets below the window and not the window itself, so
        // parentWidget() is not null here. The names are collected first, so one failure lists
        // every widget concerned.
        for (QWidget* widget : window.findChildren<QWidget*>())
            if (widget->objectName().isEmpty() && !qtOwn(widget))
                unnamed << QString::fromLatin1(widget->metaObject()->className()) +
                               QStringLiteral(" in ") + widget->parentWidget()->objectName();
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QStringList silent;
        for (QLineEdit* edit : window.findChildren<QLineEdit*>())
            if (edit->accessibleName().isEmpty())
                silent << edit->objectName();
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QStringLiteral(", "))));
        QCOMPARE(box(window, 1, QStringLiteral("respostaC"))->accessibleName(),
                 QStringLiteral("Resposta C"));
    }

    // A bank the program refuses is shown with the checker's words, and never written (a pipe
    // is never opened: the editor would hang).
    void leavesARefusedBankAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("what");
        QTest::newRow("folder") << "folder"
                                << "é uma pasta, não um arquivo";
        QTest::newRow("pipe") << "pipe"
                              << "é um pipe, não um arquivo";
        QTest::newRow("link to /dev/zero")
            << "link to /dev/zero"
            << "é um dispositivo, não um arquivo (link para /dev/zero)";
    }
    void leavesARefusedBankAlone() {
        QFETCH(QString, kind);
        QFETCH(QString, what);
        QTemporaryDir dir;
        // The odd object is put in place before the window opens, so the bank is refused when it
        // is first read.
        makeAtPath(kind, dir.filePath(fileName(4)));
        EditorWindow window(dir.path());
        window.show();
        const QString notice =
            find<QLabel>(section(window, 4), QStringLiteral("fase4Problema"))->text();
        QVERIFY2(notice.startsWith(QStringLiteral("bqfase4.txt: ") + what +
                                   QStringLiteral(": o programa para com \"Cannot open file")),
                 qPrintable(notice));
        QVERIFY(notice.endsWith(QStringLiteral("(o editor não grava este arquivo)")));
        // The section's boxes are disabled, so the author cannot type changes that could not be
        // saved.
        QVERIFY(!box(window, 4, QStringLiteral("dica"))->isEnabled());
        type(box(window, 1, QStringLiteral("texto")), QStringLiteral("Pergunta"));
        save(window);
        // The kind is looked at again after the save: a write would have left an ordinary file in
        // its place. The link is followed, so /dev/zero counts as a character device.
        QCOMPARE(fileKind(dir.filePath(fileName(4))), kind == "folder" ? FileKind::Folder
                                                      : kind == "pipe" ? FileKind::Pipe
                                                                       : FileKind::CharacterDevice);
        // Bank 1 was edited and is written, so a refused bank does not stop the others from being
        // saved.
        QVERIFY(QFile::exists(dir.filePath(fileName(1))));
    }
};

// Widgets need a QApplication, which this main creates and the guiless one does not.
QTEST_MAIN(TestEditor)
#include "test_editor.moc"
