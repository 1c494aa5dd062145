// Undo in the boxes the host types into: it works while the host edits a box, and ends once the
// box's value has been used (a bet applied, a guess scanned) or its page was left.
#include "app/main_window.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "widgets/edit_box.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <private/qtextdocument_p.h>

namespace {

void undoKey(QWidget* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
}

void startOnMenu(Fixture& f) {
    f.writeSampleBanks();
    f.start();
    f.click(ids::IntroArtwork);
}

// The final phase with its solution revealed, so that the bet buttons are out.
void openBets(Fixture& f) {
    f.click(ids::menuPhase(5));
    QTabBar* tabs = f.widget<QTabWidget>(ids::FinalTabs)->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    f.doubleClick(ids::SolutionFigure);
}

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    // How a box is left: its value used, or its page left and opened again.
    void editBoxUndoEnds_data() {
        QTest::addColumn<QString>("phase"); // the menu entry that opens the box's page
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("use");  // the click that uses the value; empty: leave the page
        QTest::addColumn<QString>("back"); // the caption that leads back to the menu
        // The box's text once Ctrl+Z and Ctrl+Shift+Z took back the contest's last step and did
        // it again: a bet box holds what it held at that step (typing is no step of its own).
        QTest::addColumn<QString>("stepped");
        QTest::newRow("bet applied") << "Label13"
                                     << "bet1"
                                     << "15"
                                     << "bf1c"
                                     << "Label34"
                                     << "15";
        QTest::newRow("bet taken away") << "Label13"
                                        << "bet4"
                                        << "7"
                                        << "bf4e"
                                        << "Label34"
                                        << "7";
        // The last step is the reveal, before the typing.
        QTest::newRow("bet box's page left") << "Label13"
                                             << "bet2"
                                             << "30"
                                             << ""
                                             << "Label34"
                                             << "0";
        QTest::newRow("guess scanned") << "Label9"
                                       << "essatem"
                                       << "A"
                                       << "Button2"
                                       << "Label12"
                                       << "A";
        QTest::newRow("guess box's page left") << "Label9"
                                               << "essatem"
                                               << "E"
                                               << ""
                                               << "Label12"
                                               << "E";
    }
    void editBoxUndoEnds() {
        QFETCH(QString, phase);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, use);
        QFETCH(QString, back);
        Fixture f;
        startOnMenu(f);
        if (phase == QLatin1String("Label13"))
            openBets(f);
        else
            f.click(phase);
        auto* edit = f.widget<zw::LineEdit>(box);
        const QString before = edit->text();

        // While the host types, Ctrl+Z takes the typing back.
        f.type(box, typed);
        QCOMPARE(edit->text(), typed);
        undoKey(edit);
        QVERIFY2(edit->text() != typed, qPrintable(edit->text()));
        f.type(box, typed);

        if (use.isEmpty()) {
            f.click(back);
            QCOMPARE(f.page(), ids::Menu);
            f.click(phase);
        } else {
            f.click(use);
        }
        // Used or left: the text stays as it was typed, and Ctrl+Z brings none of the typing
        // back: it takes back the contest's last step, and Ctrl+Shift+Z does it again (the box's
        // own redo would give the typing back).
        QCOMPARE(edit->text(), typed);
        undoKey(edit);
        QTEST(edit->text(), "stepped");
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTEST(edit->text(), "stepped");
        QVERIFY(before != typed);
    }

    // A box the host typed much into is recreated once it is hidden: a copy that keeps no room
    // for that typing takes its place. The host sees and reaches the same box, a screen reader
    // reads it in the same place, and its value counts as typed.
    void longTypedBoxIsRecreated_data() {
        QTest::addColumn<QString>("open"); // the click that shows the box
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("above"); // a widget drawn over the box's edge, or none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("use"); // the click that uses the value, or none
        QTest::addColumn<int>("slot");    // the score the value goes to
        QTest::addColumn<QString>("score");
        QTest::newRow("bet") << "Label13"
                             << "bet2" << false << "Label34"
                             << "bf2c"
                             << "125"
                             << "bf2c" << 2 << "125";
        QTest::newRow("score") << "Image17"
                               << "s3" << true << "Button1"
                               << ""
                               << "77"
                               << "Button1" << 3 << "77";
        QTest::newRow("guess") << "Label9"
                               << "essatem" << false << "Label12"
                               << ""
                               << "E"
                               << "" << 0 << "";
    }
    void longTypedBoxIsRecreated() {
        QFETCH(QString, open);
        QFETCH(QString, box);
        QFETCH(bool, inEditor);
        QFETCH(QString, leave);
        QFETCH(QString, above);
        QFETCH(QString, typed);
        QFETCH(QString, use);
        QFETCH(int, slot);
        QFETCH(QString, score);
        Fixture f;
        startOnMenu(f);
        const auto show = [&] {
            if (open == QLatin1String("Label13"))
                openBets(f);
            else
                f.click(open);
        };
        show();
        QPointer<zw::LineEdit> old = f.widget<zw::LineEdit>(box, inEditor);
        QWidget* parent = old->parentWidget();
        // Each letter typed over the last: a record taken away and one put in.
        old->setFocus();
        for (int k = 0; k < zw::LineEdit::KeptRecords; ++k) {
            old->selectAll();
            QTest::keyClick(old, k % 2 ? '1' : '2');
        }
        f.type(box, typed, inEditor);
        // The score editor puts the cursor at the end of each score it opens with.
        if (!inEditor)
            old->setCursorPosition(1);
        struct Look {
            QRect geometry;
            QFont font;
            bool frame;
            int maxLength;
            QString text;
            int cursor;
            int index;
            QString next;
            QString previous;
            QString name;
            int readAt;
            QString onTop;
            bool operator==(const Look&) const = default;
        };
        const auto look = [&](zw::LineEdit* edit) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(edit);
            QWidget* top = nullptr;
            if (!above.isEmpty()) {
                const QRect overlap = edit->geometry() & f.find(above, inEditor)->geometry();
                top = parent->childAt(overlap.center());
            }
            return Look{edit->geometry(),
                        edit->font(),
                        edit->hasFrame(),
                        edit->maxLength(),
                        edit->text(),
                        edit->cursorPosition(),
                        int(parent->children().indexOf(edit)),
                        edit->nextInFocusChain()->objectName(),
                        edit->previousInFocusChain()->objectName(),
                        read->text(QAccessible::Name),
                        read->parent()->indexOfChild(read),
                        top ? top->objectName() : QString()};
        };
        const Look before = look(old);
        QCOMPARE(before.onTop, above);

        f.click(leave, inEditor);
        QTRY_VERIFY(old.isNull());
        show();
        auto* fresh = f.widget<zw::LineEdit>(box, inEditor);
        QVERIFY(fresh->isVisible());
        QCOMPARE(look(fresh), before);
        QVERIFY(!fresh->isUndoAvailable());
        if (!use.isEmpty()) {
            f.click(use, inEditor);
            QCOMPARE(f.score(slot), score);
        }

        // A short edit keeps the box as it is.
        QPointer<zw::LineEdit> kept = fresh;
        if (!fresh->isVisible())
            show();
        f.type(box, typed, inEditor);
        f.click(leave, inEditor);
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!kept.isNull());
        QVERIFY(f.failures.isEmpty());
    }

    // A bet box recreated after much typing still tells the contest what the host types in it:
    // undo of its bet brings back the text the bet was applied with.
    void recreatedBetBoxIsStillHeard() {
        Fixture f;
        startOnMenu(f);
        openBets(f);
        QPointer<zw::LineEdit> old = f.widget<zw::LineEdit>(ids::bet(2));
        old->setFocus();
        for (int k = 0; k < zw::LineEdit::KeptRecords; ++k) {
            old->selectAll();
            QTest::keyClick(old, k % 2 ? '1' : '2');
        }
        f.click(ids::FinalTitle);
        QTRY_VERIFY(old.isNull());
        f.click(ids::menuPhase(5));
        f.type(ids::bet(2), QStringLiteral("77"));
        f.click(ids::betAdd(2));
        QCOMPARE(f.score(2), QStringLiteral("77"));
        f.type(ids::bet(2), QStringLiteral("5"));
        QVERIFY(f.window().undo());
        QCOMPARE(f.score(2), QStringLiteral("0"));
        QCOMPARE(f.widget<zw::LineEdit>(ids::bet(2))->text(), QStringLiteral("77"));
        QVERIFY(f.failures.isEmpty());
    }

    // The cursor and the selection stay where the host left them when the value is used.
    void usedBetKeepsTheCursor() {
        Fixture f;
        startOnMenu(f);
        openBets(f);
        auto* edit = f.widget<zw::LineEdit>(ids::bet(3));
        f.type(ids::bet(3), QStringLiteral("250"));
        edit->setSelection(3, -2); // "50", the cursor before it
        f.click(ids::betAdd(3));
        QCOMPARE(f.score(3), QStringLiteral("250"));
        QCOMPARE(edit->selectedText(), QStringLiteral("50"));
        QCOMPARE(edit->cursorPosition(), 1);
        QTest::keyClicks(edit, QStringLiteral("9"));
        QCOMPARE(edit->text(), QStringLiteral("29"));
    }

    // A bank view of the inspection page: its edits can be undone while the page is on show (the
    // bank follows), not once the page was left; shown again, it undoes the new edits.
    void bankViewUndoEndsWithThePage() {
        Fixture f;
        startOnMenu(f);
        f.click(ids::OpenInspection);
        auto* view = f.widget<zw::PlainTextEdit>(ids::bankView(1));
        const QString original = view->line(6);
        QVERIFY(!original.isEmpty());

        QTextCursor cursor(view->document()->findBlockByNumber(6));
        cursor.movePosition(QTextCursor::EndOfBlock);
        view->setTextCursor(cursor);
        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("xy"));
        QCOMPARE(view->line(6), original + QStringLiteral("xy"));
        QCOMPARE(f.window().banks().line(1, 6), original + QStringLiteral("xy"));
        undoKey(view);
        QCOMPARE(view->line(6), original);
        QCOMPARE(f.window().banks().line(1, 6), original);

        QTest::keyClicks(view, QStringLiteral("zw"));
        f.click(ids::InspectionOk);
        QCOMPARE(f.page(), ids::Menu);
        f.click(ids::OpenInspection);
        undoKey(view);
        QCOMPARE(view->line(6), original + QStringLiteral("zw"));
        QCOMPARE(f.window().banks().line(1, 6), original + QStringLiteral("zw"));

        // What the host types on the page shown again can be undone, as on its first showing.
        QTest::keyClicks(view, QStringLiteral("q"));
        QCOMPARE(view->line(6), original + QStringLiteral("zwq"));
        undoKey(view);
        QCOMPARE(view->line(6), original + QStringLiteral("zw"));
        QCOMPARE(f.window().banks().line(1, 6), original + QStringLiteral("zw"));
        QVERIFY(f.failures.isEmpty());
    }

    // A bank view the host typed much into and took it away again keeps no store of those
    // characters once its page was left, and shows and holds the same text as before, to the
    // byte: no-break spaces and line separators included, the cursor and the selection where
    // they were, and the bank as edited.
    void leftBankViewDropsWhatWasTakenAway() {
        Fixture f;
        startOnMenu(f);
        f.click(ids::OpenInspection);
        auto* view = f.widget<zw::PlainTextEdit>(ids::bankView(1));
        QTextDocument* document = view->document();
        const int kept = QTextDocumentPrivate::get(document)->buffer().size();

        QTextCursor cursor(document->findBlockByNumber(6));
        cursor.movePosition(QTextCursor::EndOfBlock);
        view->setTextCursor(cursor);
        view->setFocus();
        const QString pasted = QString(3 * zw::PlainTextEdit::KeptSlack, u'x');
        for (int round = 0; round < 4; ++round) {
            QInputMethodEvent paste;
            paste.setCommitString(pasted);
            QCoreApplication::sendEvent(view, &paste);
            for (int k = 0; k < 3; ++k)
                QTest::keyClick(view, Qt::Key_Backspace);
            QTextCursor back = view->textCursor();
            back.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(pasted.size()) - 3);
            view->setTextCursor(back);
            QTest::keyClick(view, Qt::Key_Delete);
        }
        const QString typed = QStringLiteral("a\u00A0b\u2028c");
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTextCursor selection = view->textCursor();
        selection.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
        view->setTextCursor(selection);
        const int position = selection.position();
        QVERIFY(QTextDocumentPrivate::get(document)->buffer().size() >
                10 * zw::PlainTextEdit::KeptSlack);

        const QString raw = document->toRawText();
        const QString line = view->line(6);
        QVERIFY(line.endsWith(typed));
        QCOMPARE(f.window().banks().line(1, 6), line);
        view->clearFocus();
        const QImage shown = view->grab().toImage();

        f.click(ids::InspectionOk);
        QCOMPARE(f.page(), ids::Menu);
        QVERIFY(QTextDocumentPrivate::get(document)->buffer().size() <
                kept + 2 * zw::PlainTextEdit::KeptSlack);
        f.click(ids::OpenInspection);
        QCOMPARE(document->toRawText(), raw);
        QCOMPARE(view->line(6), line);
        QCOMPARE(f.window().banks().line(1, 6), line);
        QCOMPARE(view->textCursor().selectedText(), typed.right(3));
        QCOMPARE(view->textCursor().position(), position);
        view->clearFocus();
        QCOMPARE(view->grab().toImage(), shown);

        // Typing goes on from the same place, and reaches the bank.
        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("z"));
        QCOMPARE(view->line(6), line.chopped(3) + QStringLiteral("z"));
        QCOMPARE(f.window().banks().line(1, 6), view->line(6));
        QCOMPARE(f.window().banks().lineCount(1), view->blockCount());
        QVERIFY(f.failures.isEmpty());
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
