// Ctrl+P on the host's window: the desktop's print dialog for the contest being played, its
// record read at that moment; a box when nothing is recorded yet; and nothing else of the
// window changed by it, nor the keys of the boxes the host types in.
#include "app/main_window.h"
#include "journal/contest_journal.h"
#include "journal/evening_record.h"
#include "support/fixture.h"
#include "views/ids.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// What opened when Ctrl+P was typed on `target`: the modal box's object name, closed again.
QString openedBy(QWidget* target) {
    QString seen;
    QTimer::singleShot(0, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();

        if (!modal)
            return;
        seen = modal->objectName();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            seen += QStringLiteral(": ") + box->text();
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            seen += QStringLiteral(": ") + dialog->windowTitle();
            dialog->reject();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->accept();
        }
    });
    QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier);
    return seen;
}

} // namespace

class TestPrintReport : public QObject {
    Q_OBJECT
private slots:
    void ctrlP() {
        QTemporaryDir state;
        Fixture f;
        f.writeSampleBanks();
        f.start();
        const auto kept = f.window().makeJournal(state.filePath(QStringLiteral("c.journal")));
        kept->start();
        // Before the host's first step: no record yet, and a box says so.
        const QString none = openedBy(&f.window());
        QVERIFY2(none.startsWith(QStringLiteral("semRegistro: Ainda não há")), qPrintable(none));
        QCOMPARE(f.page(), QStringLiteral("Intro"));

        for (const QString& name :
             QStringList{ids::IntroArtwork, ids::menuPhase(1), ids::tile(1, 1, 1),
                         ids::teamPicture(1), ids::answer(1)})
            f.click(name);
        QVERIFY(kept->journal()->waitUntilWritten(5000));
        QTRY_VERIFY(readEveningRecord(kept->recordPath()).entries.size() >= 4);
        const QString page = f.page();
        const QStringList scores = {f.score(1), f.score(2), f.score(3), f.score(4)};

        // The print dialog; the contest as it was.
        QCOMPARE(openedBy(&f.window()),
                 QStringLiteral("imprimirRelatorio: Imprimir o relatório da noite"));
        QCOMPARE(f.page(), page);
        QCOMPARE((QStringList{f.score(1), f.score(2), f.score(3), f.score(4)}), scores);
        QVERIFY(f.failures.isEmpty());

        // Ctrl+Z still takes the last step back, and Ctrl+P took none.
        QVERIFY(!f.window().contest().canRedo());
        QTest::keyClick(&f.window(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(f.window().contest().canRedo());

        // A box the host types in keeps its own keys; Ctrl+P there prints all the same.
        auto* box = new QLineEdit(&f.window());
        box->show();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("abc"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), QString());
        QCOMPARE(openedBy(box), QStringLiteral("imprimirRelatorio: Imprimir o relatório da noite"));
        QCOMPARE(box->text(), QString());
        delete box;
    }
};

QTEST_MAIN(TestPrintReport)
#include "test_print_report.moc"
