/*
 * Plays a sample contest to a named moment and checks what Qt's accessibility interfaces then tell
 * a screen reader. Each test takes its rows from a _data function, writes the sample banks into a
 * fresh Fixture, starts it and lets playTo() click its way to the row's moment. One test compares
 * names and values with a table and with the text on show, another demands that hidden widgets
 * read as empty, and the third checks which widgets a page lists as children. Moments are plain
 * strings shared by the tables and playTo(), so a new one needs a branch there.
 */
#include "app/main_window.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/score_editor.h"
#include "widgets/cell.h"
#include "widgets/label.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

Q_DECLARE_METATYPE(QAccessible::Text)

namespace {

// Plays the sample contest up to a moment a screen reader is asked about.
void playTo(Fixture& f, const QString& moment) {
    const auto menu = [&] { f.click(ids::IntroArtwork); };
    if (moment == u"Intro")
        return;
    menu();
    if (moment == u"menu")
        return;
    // One question is played a click further at a time: "fase1" stops at the board, "pergunta" at
    // the opened question, "pergunta-team" once a team is chosen, "pergunta-judged" after two
    // answers, and "played" runs through to the title click.
    if (moment == u"fase1" || moment.startsWith(u"pergunta") || moment == u"played") {
        f.click(ids::menuPhase(1));
        if (moment == u"fase1")
            return;
        f.click(ids::tile(1, 1, 1)); // question 1, key "2"
        if (moment == u"pergunta")
            return;
        f.click(ids::teamPicture(1));
        if (moment == u"pergunta-team")
            return;
        // The first answer is wrong and the second right, so the question's 10 points are halved:
        // score1 reads 5 in the "pergunta-judged" row.
        f.click(ids::answer(0));
        f.click(ids::answer(1));
        if (moment == u"pergunta-judged")
            return;
        f.click(ids::QuestionTitle);
        return; // played
    }
    if (moment == u"fase2") {
        f.click(ids::menuPhase(2));
        return;
    }
    if (moment.startsWith(u"3palavras")) {
        f.click(ids::menuPhase(4));
        if (moment == u"3palavras-solved")
            f.click(ids::Clue);
        return;
    }
    if (moment == u"fase3") {
        f.click(ids::menuPhase(3));
        f.click(ids::Quote);
        return;
    }
    if (moment.startsWith(u"final")) {
        f.click(ids::menuPhase(5));
        if (moment == u"final-revealed") {
            auto* book = f.widget<QTabWidget>(ids::FinalTabs);
            book->setCurrentIndex(1);
            f.doubleClick(ids::SolutionFigure);
        }
        return;
    }
    if (moment.startsWith(u"lixo")) {
        f.click(ids::OpenInspection);
        if (moment == u"lixo-left")
            f.click(ids::InspectionOk);
        return;
    }
    if (moment == u"editor") {
        f.click(ids::EditScores);
        return;
    }
    if (moment == u"winner") {
        // The second team's 200 is the highest of the four scores, so the winner announced has to
        // be Quenda, as the "winner" row expects.
        f.editScores({QStringLiteral("10"), QStringLiteral("200"), QStringLiteral("30"),
                      QStringLiteral("40")});
        f.click(ids::Presentation);
        f.doubleClick(ids::Presentation);
        return;
    }
    // Each branch above returns, so just a moment that none of them matches gets here; the throw
    // keeps it from being tested on the menu page as if it had been played.
    throw std::runtime_error("no such moment: " + moment.toStdString());
}

// A widget without an interface gives a marker text rather than a crash, so the comparison fails
// with a message that tells why. Qt keeps the interface; the caller must not delete it.
QString read(QWidget* w, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(kind) : QStringLiteral("<no interface>");
}

// What the host sees of the widget, to compare with what is read.
QString shown(QWidget* w, QAccessible::Text kind) {
    // A null string means there is nothing on show to compare with, and readOnShow() then skips
    // its second comparison. An input field shows its value but not its name, a label or button
    // the reverse.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return kind == QAccessible::Value ? edit->text() : QString();
    if (auto* box = qobject_cast<QPlainTextEdit*>(w))
        return kind == QAccessible::Value ? box->toPlainText() : QString();
    // A cell that is also a Label is kept out: what it is read as, such as "coberta", need not be
    // the text it holds.
    if (auto* label = qobject_cast<zw::Label*>(w); label && !qobject_cast<zw::Cell*>(w))
        return kind == QAccessible::Name ? label->text() : QString();
    // A button without a caption falls through to the null string; its empty text would otherwise
    // be compared with the name it has been given.
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
        return kind == QAccessible::Name ? button->text() : QString();
    return {}; // pictures and cells: their names are given, not shown as text
}

// The final phase's tab bar is Qt's own, tabs and scroll buttons: it keeps its fixed captions.
bool insideTabBar(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QTabBar*>(w))
            return true;
    return false;
}

const QString question =
    QStringLiteral("O que aumenta a probabilidade de um comportamento voltar a ocorrer no futuro?");

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name with _data, so every
// row gets a Fixture of its own and no moment inherits another's clicks.
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // Every widget the host can see is read by what it shows or does.
    void readOnShow_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<QAccessible::Text>("kind");
        QTest::addColumn<QString>("expected");
        const auto name = QAccessible::Name;
        const auto value = QAccessible::Value;
        // The values must be streamed in the order and with the types of the columns above. The
        // row's name joins moment, widget and kind, as in "fase1 f1t1b1 name", so a field read for
        // both name and value still gives two distinct rows.
        const auto row = [](const char* moment, const char* widget, QAccessible::Text kind,
                            const QString& expected, bool inEditor = false) {
            QTest::addRow("%s %s %s", moment, widget, kind == QAccessible::Name ? "name" : "value")
                << QString::fromLatin1(moment) << QString::fromLatin1(widget) << inEditor << kind
                << expected;
        };
        row("Intro", "Image16", name, QStringLiteral("Zendrilo: abrir o menu"));
        row("Intro", "Image1", name, QStringLiteral("Tarvo"));
        row("Intro", "Image2", name, QStringLiteral("Quenda"));
        row("Intro", "Image3", name, QStringLiteral("Melko"));
        row("Intro", "Image4", name, QStringLiteral("Oxbrin"));
        row("Intro", "score1", name, QStringLiteral("0"));
        row("Intro", "Image17", name, QStringLiteral("Editar o placar"));
        row("Intro", "Image5", name,
            QStringLiteral("Modo de apresentação; clique duplo: anunciar o vencedor"));
        row("menu", "Label6", name, QStringLiteral("Fase I - Diretas"));
        row("menu", "Label7", name, QStringLiteral("Fase II - Desafios"));
        row("menu", "Label8", name, QStringLiteral("Fase III - Tolvask ou Brenmyr?"));
        row("menu", "Label9", name, QStringLiteral("Fase IV - FOrca"));
        row("menu", "Label13", name, QStringLiteral("Fase V - Final"));
        row("menu", "Label1", name, QStringLiteral("Zendrilo"));
        row("menu", "Image11", name, QStringLiteral("Ver os bancos de perguntas"));
        row("fase1", "Label2", name, QStringLiteral("PBAC"));
        row("fase1", "Label5", name, QStringLiteral("ACCA"));
        row("fase1", "Label20", name, QStringLiteral("40"));
        row("fase1", "f1t1b1", name, QStringLiteral("PBAC 10"));
        row("fase1", "f1t3b2", name, QStringLiteral("HFBR 20"));
        row("fase1", "Label21", name, QStringLiteral("Zendrilo"));
        row("played", "f1t1b1", name, QStringLiteral("PBAC 10, jogada"));
        row("played", "f1t1b2", name, QStringLiteral("PBAC 20"));
        row("fase2", "Label25", name, QStringLiteral("ACCA"));
        row("fase2", "Label33", name, QStringLiteral("30"));
        row("fase2", "f2t4b2", name, QStringLiteral("ACCA 30"));
        row("fase2", "Label15", name, QStringLiteral("Zendrilo"));
        row("pergunta", "headcap", name, QStringLiteral("Princípios Básicos - 10 pts"));
        row("pergunta", "perguntacap", name, question);
        row("pergunta", "Acap", name, QStringLiteral("A) Extinção"));
        row("pergunta", "Bcap", name, QStringLiteral("B) Reforço"));
        row("pergunta", "Dcap", name, QStringLiteral("D) Saciação"));
        // The backgrounds tell the judgement, and nothing before it.
        row("pergunta", "botaoa", name, QStringLiteral("Resposta A"));
        row("pergunta", "botaob", name, QStringLiteral("Resposta B"));
        row("pergunta", "Label18", name, QStringLiteral("Zendrilo"));
        row("pergunta-team", "Image1", name, QStringLiteral("Tarvo, selecionado"));
        row("pergunta-team", "Image2", name, QStringLiteral("Quenda"));
        row("pergunta-judged", "botaoa", name, QStringLiteral("Resposta A, errada"));
        row("pergunta-judged", "botaob", name, QStringLiteral("Resposta B, certa"));
        // C was not clicked, yet it too is read as wrong after the clicks on A and B.
        row("pergunta-judged", "botaoc", name, QStringLiteral("Resposta C, errada"));
        row("pergunta-judged", "score1", name, QStringLiteral("5")); // A halved the points
        row("played", "Image1", name, QStringLiteral("Tarvo"));
        row("3palavras", "perg3pcap", name,
            QStringLiteral("Conceitos centrais da análise do comportamento"));
        row("3palavras", "p1l1", name, QStringLiteral("coberta"));
        row("3palavras", "p2l8", name, QStringLiteral("coberta"));
        row("3palavras", "p1l8", name, QString()); // outside REFORÇO
        row("3palavras", "essatem", name, QStringLiteral("Letra"));
        row("3palavras", "essatem", value, QStringLiteral("."));
        row("3palavras", "Button2", name, QStringLiteral("?"));
        row("3palavras", "Image6", name, QStringLiteral("Mostrar o enigma 1"));
        row("3palavras", "Image10", name, QStringLiteral("Mostrar o enigma 4"));
        row("3palavras", "Label12", name, QStringLiteral("Zendrilo"));
        row("3palavras-solved", "p1l1", name, QStringLiteral("R"));
        // REFORÇO has seven letters: p1l6 is its sixth, Ç, while p1l8 lies past its end and reads
        // as empty before and after solving. QCOMPARE takes a null and an empty string as equal.
        row("3palavras-solved", "p1l6", name, QStringLiteral("Ç"));
        row("3palavras-solved", "p1l8", name, QString());
        row("fase3", "tolvask", name, QStringLiteral("Tolvask"));
        row("fase3", "Label16", name, QStringLiteral("ou"));
        row("fase3", "brenmyr", name, QStringLiteral("Brenmyr"));
        row("fase3", "Label17", name, QStringLiteral("?"));
        row("fase3", "Image12", name, QStringLiteral("Dar 30 pontos a Tarvo"));
        row("fase3", "Image15", name, QStringLiteral("Dar 30 pontos a Oxbrin"));
        row("fase3", "Label14", name, QStringLiteral("Zendrilo"));
        row("final", "bet1", name, QStringLiteral("Aposta de Tarvo"));
        row("final", "bet1", value, QStringLiteral("0"));
        row("final", "bet4", name, QStringLiteral("Aposta de Oxbrin"));
        row("final", "Memo1", name, QStringLiteral("Enunciado"));
        row("final", "Label34", name, QStringLiteral("Zendrilo"));
        row("final-revealed", "Label26", name, QStringLiteral("R"));
        row("final-revealed", "Label30", name, QStringLiteral("D"));
        row("final-revealed", "Label32", name, QStringLiteral("sorrir"));
        row("final-revealed", "finalsd", name, QStringLiteral("Quelmo olhando"));
        row("final-revealed", "finaloe", name, QStringLiteral("Quelmo \"seca\" a mulher"));
        row("final-revealed", "Image18", name, QStringLiteral("Clique duplo: revelar a solução"));
        row("final-revealed", "bf1c", name, QStringLiteral("Somar a aposta ao placar de Tarvo"));
        row("final-revealed", "bf4e", name, QStringLiteral("Tirar a aposta do placar de Oxbrin"));
        row("lixo", "bqfase1", name, QStringLiteral("Banco bqfase1.txt"));
        row("lixo", "bqfase4", name, QStringLiteral("Banco bqfase4.txt"));
        row("lixo", "Button1", name, QStringLiteral("OK"));
        // The last argument makes find() look in the score editor. It matters for Button1, a name
        // that the "lixo" rows use as well.
        row("editor", "s1", name, QStringLiteral("Placar de Tarvo"), true);
        row("editor", "s3", name, QStringLiteral("Placar de Melko"), true);
        row("editor", "s2", value, QStringLiteral("0"), true);
        row("editor", "Button1", name, QStringLiteral("OK"), true);
        row("winner", "Label35", name, QStringLiteral("E o vencedor do primeiro zendrilo é..."));
        row("winner", "wquenda", name, QStringLiteral("Vencedor: Quenda"));
    }

    void readOnShow() {
        QFETCH(QString, moment);
        QFETCH(QString, widget);
        QFETCH(bool, inEditor);
        QFETCH(QAccessible::Text, kind);
        QFETCH(QString, expected);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        playTo(f, moment);
        QWidget* w = f.find(widget, inEditor);
        // Checked before the text, because a hidden widget is meant to read as empty and a
        // mismatch would then point at the wrong cause.
        QVERIFY(w->isVisible());
        QCOMPARE(read(w, kind), expected);
        // The table alone could go stale together with the name; this ties the name to what is on
        // the screen. Pictures and cells give null here and are checked against the table alone.
        if (const QString text = shown(w, kind); !text.isNull())
            QCOMPARE(read(w, kind), text);
        QVERIFY(!QAccessible::queryAccessibleInterface(w)->state().invisible);
    }

    // No widget the host cannot see gives a name or a value: pages not on show, hidden pictures
    // and buttons, the closed score editor, the inspection page's bank views once it is left.
    void nothingReadOffShow_data() {
        QTest::addColumn<QString>("moment");
        for (const char* moment :
             {"Intro", "menu", "fase1", "pergunta-judged", "3palavras", "3palavras-solved", "fase3",
              "final", "final-revealed", "lixo", "lixo-left", "editor", "winner"})
            QTest::newRow(moment) << QString::fromLatin1(moment);
    }

    void nothingReadOffShow() {
        QFETCH(QString, moment);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        playTo(f, moment);
        // Counts the widgets really checked, so that a loop that skipped them all cannot pass.
        int hidden = 0;
        for (QWidget* top :
             {static_cast<QWidget*>(&f.window()), static_cast<QWidget*>(&f.editor())}) {
            for (QWidget* w : top->findChildren<QWidget*>()) {
                // isVisible() is false also for a widget whose page is hidden, so whole pages are
                // covered. findChildren() goes into child windows as well; their widgets have
                // another window() and are passed over, which would keep the editor's from being
                // counted under the main window.
                if (w->isVisible() || w->window() != top || insideTabBar(w))
                    continue;
                ++hidden;
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
                QVERIFY(face);
                const QByteArray what =
                    (w->objectName() + u' ' + QLatin1String(w->metaObject()->className())).toUtf8();
                QVERIFY2(face->text(QAccessible::Name).isEmpty(), what);
                QVERIFY2(face->text(QAccessible::Value).isEmpty(), what);
                QVERIFY2(face->text(QAccessible::Description).isEmpty(), what);
                // An edit can give its contents through the text interface as well, so an empty
                // name and value do not prove it silent.
                if (auto* text = face->textInterface())
                    QVERIFY2(text->text(0, text->characterCount()).isEmpty(), what);
                QVERIFY2(face->state().invisible, what);
            }
        }
        // Every page but one is hidden, with some hundred widgets on them.
        QVERIFY(hidden > 100);
    }

    // Pictures and shapes that only decorate are not among their page's children.
    void decorationsLeftOut_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("decorative");
        // Each moment has one decoration and one widget that must stay, so a page that listed no
        // children, or all of them, would fail one row of the pair.
        QTest::newRow("question card") << "pergunta"
                                       << "Image9" << true;
        QTest::newRow("answer background") << "pergunta"
                                           << "botaoa" << false;
        QTest::newRow("stock picture") << "lixo"
                                       << "bpcinza" << true;
        QTest::newRow("bank view") << "lixo"
                                   << "bqfase2" << false;
        QTest::newRow("grid backdrop") << "3palavras"
                                       << "Shape1" << true;
        QTest::newRow("cell") << "3palavras"
                              << "p3l13" << false;
        QTest::newRow("team frame") << "Intro"
                                    << "thl2" << true;
        QTest::newRow("team picture") << "Intro"
                                      << "Image2" << false;
    }

    void decorationsLeftOut() {
        QFETCH(QString, moment);
        QFETCH(QString, widget);
        QFETCH(bool, decorative);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        playTo(f, moment);
        QWidget* w = f.find(widget);
        // The parent is asked, since a screen reader walks the tree from there; the widget itself
        // would give an interface whether or not its page lists it.
        QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(w->parentWidget());
        QList<QObject*> children;
        for (int i = 0; i < parent->childCount(); ++i)
            children.append(parent->child(i)->object());
        QCOMPARE(children.contains(w), !decorative);
        // Index and child must agree in both directions. Were a decoration at index 0 left out by
        // child() but still counted by indexOfChild(), a widget listed at 0 would be looked up at
        // 1 and not be found there.
        if (!decorative)
            QCOMPARE(parent->child(parent->indexOfChild(QAccessible::queryAccessibleInterface(w)))
                         ->object(),
                     w);
    }
};

// The test class is declared in a .cpp file, so the code moc makes for its Q_OBJECT has to be
// included after it.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
