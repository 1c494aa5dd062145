/*
 * Checks what the host alone gets in the window: the keys, the F1 map of controls, the arrow keys'
 * mark, the private hints and the accessible actions. Tests bring a Fixture to a named moment with
 * playTo, act by key, click or accessible action, and compare contest state, page, steps kept or
 * pictures. Where a key or an action stands for a click, two Fixtures are played to the same
 * moment and must end alike. Marks are found by their colour in the window's picture, while the
 * audience's frame must stay as it was.
 */
#include "app/host_keys.h"
#include "app/main_window.h"
#include "support/fixture.h"
#include "views/audience_screen.h"
#include "views/host_layer.h"
#include "views/ids.h"
#include "views/score_editor.h"
#include "widgets/window_frame.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

// Lets lists of key combinations travel through a test data column. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(QKeyCombination)

namespace {

// The colour the host's outlines and marks are drawn in. Outline checks want it exactly; the pixel
// count allows a small difference.
const QColor hostColour(0x00, 0x60, 0xE0);

// Plays the sample contest up to a moment, by clicks. Question 1 of phase I has answer B right;
// question 1 of phase II too.
void playTo(Fixture& f, const QString& moment) {
    // The window starts on the intro, so this moment needs no click; the others all pass through
    // the menu.
    if (moment == u"Intro")
        return;
    f.click(ids::IntroArtwork);
    if (moment == u"menu")
        return;
    // A moment is not always a page name: the two question moments share a page and differ only in
    // whether an answer was judged.
    if (moment == u"fase1" || moment == u"pergunta" || moment == u"pergunta-halved") {
        f.click(ids::menuPhase(1));
        if (moment == u"fase1")
            return;
        f.click(ids::tile(1, 1, 1));
        f.click(ids::teamPicture(1));
        // With B right, A is a wrong answer, and it leaves the question at half its points.
        if (moment == u"pergunta-halved")
            f.click(ids::answer(0));
        return;
    }
    if (moment == u"fase2" || moment == u"pergunta2-steal") {
        f.click(ids::menuPhase(2));
        if (moment == u"fase2")
            return;
        f.click(ids::tile(2, 1, 1));
        f.click(ids::teamPicture(2));
        // A is wrong here as well, but in phase II a wrong answer opens the steal, which the next
        // team picture clicked would take.
        f.click(ids::answer(0));
        return;
    }
    if (moment == u"fase3") {
        f.click(ids::menuPhase(3));
        // This click brings up the first quote, so the moment has an author to reveal.
        f.click(ids::Quote);
        return;
    }
    if (moment == u"3palavras") {
        f.click(ids::menuPhase(4));
        // Slot 3 is chosen so that the points of a scan or a solution have a team to go to.
        f.click(ids::teamPicture(3));
        return;
    }
    if (moment == u"final" || moment == u"final-revealed") {
        f.click(ids::menuPhase(5));
        if (moment == u"final-revealed") {
            // The figure is on the second tab, which must be current before it can be
            // double-clicked.
            f.widget<QTabWidget>(ids::FinalTabs)->setCurrentIndex(1);
            f.doubleClick(ids::SolutionFigure);
            // Gives the rows that add or take away team 2's bet an amount that changes the score.
            f.type(ids::bet(2), QStringLiteral("50"));
            // Takes the focus out of the bet box; otherwise the next keys would be typed into it
            // instead of acting on the contest.
            f.window().setFocus();
        }
        return;
    }
    if (moment == u"lixo") {
        f.click(ids::OpenInspection);
        return;
    }
    if (moment == u"winner") {
        // Slot 2 leads clearly with 200, so there is a single winner to announce.
        f.editScores({QStringLiteral("10"), QStringLiteral("200"), QStringLiteral("30"),
                      QStringLiteral("40")});
        // One control carries two actions: the click is for presentation mode, the double click
        // announces the winner.
        f.click(ids::Presentation);
        f.doubleClick(ids::Presentation);
        return;
    }
    // A misspelt moment stops the test here instead of letting it check whatever page happens to
    // be on show.
    throw std::runtime_error("no such moment: " + moment.toStdString());
}

// The host types a key where the keyboard's focus is in the host's window.
void press(Fixture& f, QKeyCombination key) {
    // The focus may be nowhere, or in another window such as the score editor or a second
    // Fixture's; the key then goes to this Fixture's window itself.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != &f.window())
        target = &f.window();
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

// A key held down: the window system's repeat of it.
void pressRepeated(Fixture& f, QKeyCombination key) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != &f.window())
        target = &f.window();
    // The last argument marks the event as an auto-repeat, which QTest::keyClick does not offer.
    // No release follows, just as with a key still held.
    QKeyEvent event(QEvent::KeyPress, key.key(), key.keyboardModifiers(), QString(), true);
    QApplication::sendEvent(target, &event);
}

// Returns at once when no scan is running, so it can follow any key. The scan goes on by timer,
// which the macro allows for by running the event loop while it waits.
void waitForScan(Fixture& f) {
    QTRY_VERIFY_WITH_TIMEOUT(!f.window().puzzle().scanning(), 10000);
}

// How many pixels of the picture are the host's colour (within a small difference).
int hostPixels(const QImage& picture) {
    // One fixed format without alpha, so that the channel values compare alike wherever the
    // picture came from.
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const QColor c = p.pixelColor(x, y);
            // All three channels must be within 11 of the mark's 0, 96 and 224: green from 85 to
            // 107 passes, 84 does not. Blended edge pixels further off are not counted.
            if (std::abs(c.red() - hostColour.red()) < 12 &&
                std::abs(c.green() - hostColour.green()) < 12 &&
                std::abs(c.blue() - hostColour.blue()) < 12)
                ++count;
        }
    return count;
}

// Grabs the window with the widgets it contains, so the host's marks are in this picture when they
// are shown; the audience's frame is taken separately.
QImage windowPicture(Fixture& f) {
    return f.window().grab().toImage();
}

// The left edge's middle pixel of a widget's outline, in the window's picture.
QColor outlinePixel(Fixture& f, const QString& id, int x = 1) {
    // The widget must be on show, as its place is worked out within the window. The point is used
    // directly as a picture pixel, which fits a device pixel ratio of 1. Callers pass x = 0 for a
    // mark drawn on the very edge.
    QWidget* w = f.find(id);
    const QPoint at = w->mapTo(&f.window(), QPoint(x, w->height() / 2));
    return windowPicture(f).pixelColor(at);
}

// Lists a board's tiles column by column, always four columns: tiles(1, 4) gives 16 ids, tiles(2,
// 2) gives 8.
QStringList tiles(int bank, int rows) {
    QStringList list;
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= rows; ++r)
            list << ids::tile(bank, c, r);
    return list;
}

// The four team pictures, the score editor's and the presentation control. They stand beside every
// page, so the map test adds them to each row's own controls.
const QStringList scorePanel = {"Image1", "Image2", "Image3", "Image4", "Image17", "Image5"};

} // namespace

// Each row plays its own contest from the start, so a row may change anything without disturbing
// the next. Tests without a _data slot run once.
class TestHostView : public QObject {
    Q_OBJECT
private slots:
    // F1 outlines exactly the controls of the page on show and of the score panel, on the
    // host's window alone; F1 again, or Escape, takes the map away.
    void mapOutlinesThePageControls_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QStringList>("controls");
        // Something on show that cannot be clicked; its edge must stay free of the map's colour.
        QTest::addColumn<QString>("notAControl");
        QTest::newRow("intro") << "Intro" << QStringList{"Image16"} << "score1";
        QTest::newRow("menu") << "menu" << QStringList{"Label6", "Label7",  "Label8",
                                                       "Label9", "Label13", "Image11"}
                              << "Label1";
        // Sixteen tiles and the title that leads back, with the six of the score panel: 23
        // outlines expected in all.
        QTest::newRow("phase I") << "fase1" << (tiles(1, 4) << "Label21") << "Label2";
        QTest::newRow("phase II") << "fase2" << (tiles(2, 2) << "Label15") << "Label33";
        QTest::newRow("question") << "pergunta" << QStringList{"perguntacap", "Acap", "Bcap",
                                                               "Ccap",        "Dcap", "Label18"}
                                  << "headcap";
        QTest::newRow("quotes") << "fase3"
                                << QStringList{"tobcap",  "Label16", "Image12", "Image13",
                                               "Image14", "Image15", "Label14"}
                                << "tolvask";
        QTest::newRow("puzzle") << "3palavras"
                                << QStringList{"perg3pcap", "Button2", "Image6", "Image7",
                                               "Image8",    "Image10", "Label12"}
                                << "p1l1";
        // The bet buttons only once they are shown, and the figure on its tab only.
        QTest::newRow("final") << "final" << QStringList{"Label34"} << "bet1";
        // The reveal adds the figure, now on the current tab, and a pair of buttons for each of
        // the four teams.
        QTest::newRow("final revealed")
            << "final-revealed" << QStringList{"Image18", "bf1c", "bf1e", "bf2c", "bf2e",
                                               "bf3c",    "bf3e", "bf4c", "bf4e", "Label34"}
            << "finalsd";
        QTest::newRow("inspection") << "lixo" << QStringList{"Button1"} << "bqfase1";
        QTest::newRow("winner") << "winner" << QStringList{"Label35"} << "wquenda";
    }

    void mapOutlinesThePageControls() {
        QFETCH(QString, moment);
        QFETCH(QStringList, controls);
        QFETCH(QString, notAControl);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        playTo(f, moment);
        HostLayer& layer = f.window().hostLayer();
        // Taken before the map is shown. It must hold no pixel of the host's colour, or a match
        // found later could belong to the page itself.
        const QImage before = windowPicture(f);
        QCOMPARE(hostPixels(before), 0);

        press(f, QKeyCombination(Qt::Key_F1));
        QVERIFY(layer.mapShown());
        QStringList expected = controls + scorePanel;
        QStringList outlined = layer.outlinedIds();
        // Both lists are sorted, so the order of outlining does not matter, but a missing, extra
        // or repeated control still fails.
        expected.sort();
        outlined.sort();
        QCOMPARE(outlined, expected);
        // Each outline is drawn, and nothing around what is no control.
        for (const QString& id : controls)
            QVERIFY2(outlinePixel(f, id) == hostColour, qPrintable(id));
        QVERIFY(outlinePixel(f, notAControl) != hostColour);

        // The intro row closes the map with Escape and the others with F1, so both ways out are
        // covered. On the intro page the same Escape must only take the map away.
        press(f, QKeyCombination(moment == u"Intro" ? Qt::Key_Escape : Qt::Key_F1));
        QVERIFY(!layer.mapShown());
        // The picture must match the first one pixel for pixel, so closing the map may leave
        // nothing behind.
        QCOMPARE(windowPicture(f), before);
    }

    // Beside each outline the map writes the control's action and its keys; with buzzer keys
    // set, 1 to 4 are the buzzers' and the team pictures show no key (and 1 chooses no team).
    void mapSaysEachAction_data() {
        QTest::addColumn<QString>("moment");
        // False means that keys 1 to 4 are left to the buzzers.
        QTest::addColumn<bool>("teamKeys");
        QTest::addColumn<QStringList>("captions");
        // Seven captions for six controls, because the presentation control has one caption for
        // its click and another for its double click.
        const QStringList panel = {"Escolher Tarvo [1]",     "Escolher Quenda [2]",
                                   "Escolher Melko [3]",     "Escolher Oxbrin [4]",
                                   "Editar o placar [E]",    "Modo de apresentação [F5]",
                                   "Anunciar o vencedor [W]"};
        QTest::newRow("question") << "pergunta" << true
                                  << (QStringList{
                                          "Revelar a resposta [R]", "Julgar a resposta A [A]",
                                          "Julgar a resposta B [B]", "Julgar a resposta C [C]",
                                          "Julgar a resposta D [D]",
                                          "Voltar ao quadro [Page Up, Page Down, Esc]"} +
                                      panel);
        // The sixteen tiles share a single caption instead of repeating it.
        QTest::newRow("board") << "fase1" << true
                               << (QStringList{"Abrir a pergunta [setas, Enter, Page Down]",
                                               "Voltar ao menu [Page Up, Esc]"} +
                                   panel);
        QTest::newRow("quotes") << "fase3" << true
                                << (QStringList{"Próxima citação [Page Down, Enter]",
                                                "Revelar o autor [R]", "+30 pontos [Ctrl+1]",
                                                "+30 pontos [Ctrl+2]", "+30 pontos [Ctrl+3]",
                                                "+30 pontos [Ctrl+4]",
                                                "Voltar ao menu [Page Up, Esc]"} +
                                    panel);
        // The figure on the solution's tab is not on show, but its keys work.
        QTest::newRow("final") << "final" << true
                               << (QStringList{"Voltar ao menu [Page Up, Esc]"} + panel +
                                   QStringList{"Revelar a solução [R, Page Down]"});
        // Now that the figure is on show, its caption moves from the end of the list to the front
        // and mentions the double click.
        QTest::newRow("final revealed")
            << "final-revealed" << true
            << (QStringList{"Revelar a solução (clique duplo) [R, Page Down]", "+ aposta [Ctrl+1]",
                            "− aposta [Alt+1]", "+ aposta [Ctrl+2]", "− aposta [Alt+2]",
                            "+ aposta [Ctrl+3]", "− aposta [Alt+3]", "+ aposta [Ctrl+4]",
                            "− aposta [Alt+4]", "Voltar ao menu [Page Up, Esc]"} +
                panel);
        // The same moment as the first row. The actions stay, and only the keys 1 to 4 disappear
        // from the team captions.
        QTest::newRow("buzzer keys set")
            << "pergunta" << false
            << QStringList{"Revelar a resposta [R]",  "Julgar a resposta A [A]",
                           "Julgar a resposta B [B]", "Julgar a resposta C [C]",
                           "Julgar a resposta D [D]", "Voltar ao quadro [Page Up, Page Down, Esc]",
                           "Escolher Tarvo",          "Escolher Quenda",
                           "Escolher Melko",          "Escolher Oxbrin",
                           "Editar o placar [E]",     "Modo de apresentação [F5]",
                           "Anunciar o vencedor [W]"};
    }

    void mapSaysEachAction() {
        QFETCH(QString, moment);
        QFETCH(bool, teamKeys);
        QFETCH(QStringList, captions);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        // Set before playing to the moment, which is harmless there because playTo chooses teams
        // by clicking their pictures.
        f.window().hostKeys().setTeamKeys(teamKeys);
        playTo(f, moment);
        QVERIFY(f.window().hostLayer().captionTexts().isEmpty());
        press(f, QKeyCombination(Qt::Key_F1));
        // Compared unsorted, so the order of the captions is part of what is checked.
        QCOMPARE(f.window().hostLayer().captionTexts(), captions);
        press(f, QKeyCombination(Qt::Key_F1));
        // Read just before the key, since some moments already have a team marked. With the
        // buzzers holding the number keys, pressing 4 must leave that mark where it is.
        const int marked = f.window().scores().marked();
        press(f, QKeyCombination(Qt::Key_4));
        QCOMPARE(f.window().scores().marked(), teamKeys ? 4 : marked);
    }

    // The audience sees the same picture with the map shown as without, and the map's key
    // changes nothing of the contest.
    void mapNeverOnTheAudienceScreen_data() {
        QTest::addColumn<QString>("moment");
        // One row for each kind of page, including a quote on show and the solution already out.
        for (const char* moment : {"menu", "pergunta", "fase3", "3palavras", "final-revealed"})
            QTest::newRow(moment) << QString::fromLatin1(moment);
    }

    void mapNeverOnTheAudienceScreen() {
        QFETCH(QString, moment);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        playTo(f, moment);
        AudienceScreen* audience = f.window().openAudienceScreen();
        const QImage without = audience->freshFrame();
        // A copy of the whole state, to prove that showing the map is no step of the contest.
        const Contest::State state = f.window().contest().state();
        press(f, QKeyCombination(Qt::Key_F1));
        QVERIFY(f.window().hostLayer().mapShown());
        // Makes sure the map is really painted for the host; without this, an unchanged audience
        // frame would prove nothing.
        QVERIFY(hostPixels(windowPicture(f)) > 0);
        QCOMPARE(audience->freshFrame(), without);
        QVERIFY(f.window().contest().state() == state);
    }

    // Each key does what the click it stands for does: the same state afterwards, the same
    // steps kept.
    void keyDoesWhatItsClickDoes_data() {
        QTest::addColumn<QString>("moment");
        // Pressed one after another; together they stand for the single click named in the next
        // column.
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("doubleClick");
        using K = QKeyCombination;
        // Most rows stand for a plain click, so the double click is an optional last argument.
        const auto row = [](const char* name, const char* moment, QList<K> keys,
                            const char* clicked, bool doubleClick = false) {
            QTest::newRow(name) << QString::fromLatin1(moment) << keys
                                << QString::fromLatin1(clicked) << doubleClick;
        };
        const K pageDown(Qt::Key_PageDown), pageUp(Qt::Key_PageUp), escape(Qt::Key_Escape),
            enter(Qt::Key_Return);
        row("intro: Page Down", "Intro", {pageDown}, "Image16");
        row("intro: Enter", "Intro", {enter}, "Image16");
        row("menu: Page Down opens phase I", "menu", {pageDown}, "Label6");
        row("menu: Ctrl+4", "menu", {K(Qt::ControlModifier, Qt::Key_4)}, "Label9");
        // The first arrow only sets the mark on the first entry; the next two move it to the
        // third, phase III, which Enter opens.
        row("menu: arrows", "menu", {K(Qt::Key_Down), K(Qt::Key_Down), K(Qt::Key_Down), enter},
            "Label8");
        row("menu: V", "menu", {K(Qt::Key_V)}, "Image11");
        row("board: Enter", "fase1", {enter}, "f1t1b1");
        // Right marks column 1, Right again column 2, and Down goes to row 2, so Page Down opens
        // f1t2b2.
        row("board: right, down", "fase1",
            {K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Down), pageDown}, "f1t2b2");
        row("board: back", "fase1", {escape}, "Label21");
        // Down behaves the same way: the first sets the mark on row 1, the second moves it to row
        // 2.
        row("phase II board: down", "fase2", {K(Qt::Key_Down), K(Qt::Key_Down), enter}, "f2t1b2");
        row("question: A", "pergunta", {K(Qt::Key_A)}, "Acap");
        row("question: B", "pergunta", {K(Qt::Key_B)}, "Bcap");
        row("question: D", "pergunta", {K(Qt::Key_D)}, "Dcap");
        row("question: R", "pergunta", {K(Qt::Key_R)}, "perguntacap");
        row("question: Page Up", "pergunta", {pageUp}, "Label18");
        // On a question Page Down leads back to the board, just as Page Up does.
        row("question: Page Down", "pergunta", {pageDown}, "Label18");
        row("question: team 3", "pergunta", {K(Qt::Key_3)}, "Image3");
        // While a steal is open, the number key has to take the points as the team picture's click
        // would.
        row("steal: team 4", "pergunta2-steal", {K(Qt::Key_4)}, "Image4");
        row("quotes: next", "fase3", {pageDown}, "tobcap");
        row("quotes: author", "fase3", {K(Qt::Key_R)}, "Label16");
        row("quotes: 30 points", "fase3", {K(Qt::ControlModifier, Qt::Key_3)}, "Image14");
        row("quotes: menu", "fase3", {escape}, "Label14");
        row("puzzle: 2", "3palavras", {K(Qt::ControlModifier, Qt::Key_2)}, "Image7");
        row("puzzle: 4", "3palavras", {K(Qt::ControlModifier, Qt::Key_4)}, "Image10");
        row("puzzle: solve", "3palavras", {K(Qt::Key_R)}, "perg3pcap");
        row("puzzle: scan", "3palavras", {enter}, "Button2");
        // Uses the bet of 50 that playTo typed into box 2, with Ctrl to add it and, in the row
        // after, Alt to take it away.
        row("final: add the bet", "final-revealed", {K(Qt::ControlModifier, Qt::Key_2)}, "bf2c");
        row("final: take it away", "final-revealed", {K(Qt::AltModifier, Qt::Key_2)}, "bf2e");
        row("final: menu", "final", {pageUp}, "Label34");
        row("inspection: OK", "lixo", {escape}, "Button1");
        row("winner: menu", "winner", {escape}, "Label35");
        row("presentation", "menu", {K(Qt::Key_F5)}, "Image5");
        row("winner announced", "winner", {K(Qt::Key_W)}, "Image5", true);
    }

    void keyDoesWhatItsClickDoes() {
        QFETCH(QString, moment);
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QString, clicked);
        QFETCH(bool, doubleClick);
        // Two whole windows live side by side in this test, so the keyboard focus may be in the
        // wrong one; press() then falls back to the window it was given.
        Fixture byKey;
        byKey.writeSampleBanks();
        byKey.start();
        playTo(byKey, moment);
        Fixture byClick;
        byClick.writeSampleBanks();
        byClick.start();
        playTo(byClick, moment);
        // Both contests were played alike, so this one state serves to show that the click changed
        // something.
        const Contest::State before = byKey.window().contest().state();

        for (const QKeyCombination& key : keys)
            press(byKey, key);
        if (doubleClick)
            byClick.doubleClick(clicked);
        else
            byClick.click(clicked);
        // Enter in the puzzle starts a scan that goes on by timer. Both scans must finish before
        // the states can be compared.
        waitForScan(byKey);
        waitForScan(byClick);

        QVERIFY(byKey.window().contest().state() == byClick.window().contest().state());
        QCOMPARE(byKey.page(), byClick.page());
        // Equal states are not enough: a key that recorded an extra step, or none, would break the
        // host's undo.
        QCOMPARE(byKey.window().contest().undoCount(), byClick.window().contest().undoCount());
        // Presentation mode shows in the window's frame and not in the contest's state, so it
        // needs a check of its own.
        QCOMPARE(zw::isFrameless(&byKey.window()), zw::isFrameless(&byClick.window()));
        QVERIFY(byKey.failures == byClick.failures);
        // Each row's click does something a host can see.
        QVERIFY(byClick.window().contest().state() != before || clicked == ids::Presentation);
    }

    // The final's solution lies on its tab: R turns to it and reveals it, as the host's click
    // on the tab and double click on the figure do.
    void finalRevealedByKey() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        playTo(f, QStringLiteral("final"));
        // Pressed while the scenario tab is still current, so this one key has to turn the tab and
        // reveal.
        press(f, QKeyCombination(Qt::Key_PageDown));
        QVERIFY(f.window().finalRound().answersShown());
        QCOMPARE(f.text(ids::SolutionAnswerD), QStringLiteral("Quelmo olhando"));
        QVERIFY(f.find(ids::betAdd(1))->isVisible());
        // Entering the phase and turning the tab add no step; one undo takes back the whole
        // reveal.
        QCOMPARE(f.window().contest().undoCount(), 1);
    }

    // A presenter's remote alone (Page Down, Page Up, Escape, F5) walks a contest from the intro
    // to the winner.
    void remoteWalksTheContest() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        const QKeyCombination next(Qt::Key_PageDown), back(Qt::Key_PageUp), escape(Qt::Key_Escape),
            show(Qt::Key_F5);
        // Each pair is a key and the page that must be on show after it. Page Down on the menu
        // moves on to the next phase each time, so the same key opens phase I, then II, and so on
        // to the final.
        const QList<std::pair<QKeyCombination, const char*>> walk = {
            {next, "menu"},     {next, "fase1"},  {next, "pergunta"},  {next, "fase1"},
            {next, "pergunta"}, {back, "fase1"},  {escape, "menu"},    {next, "fase2"},
            {next, "pergunta"}, {back, "fase2"},  {back, "menu"},      {next, "fase3"},
            {next, "fase3"},    {escape, "menu"}, {next, "3palavras"}, {back, "menu"},
            {next, "final"},    {next, "final"},  {show, "final"},     {next, "winner"},
            {escape, "menu"}};
        // Where the page repeats, the key acted within it: the second "fase3" shows a quote, the
        // second "final" reveals the solution, and F5 only changes the frame. The next Page Down
        // then announces the winner.
        for (const auto& [key, page] : walk) {
            press(f, key);
            QCOMPARE(f.page(), QString::fromLatin1(page));
        }
        // Two questions of phase I played, one of phase II, a quote shown, the solution out.
        QVERIFY(f.window().questions().played(1, 1));
        // The second Page Down on the board went on to the next tile instead of opening the first
        // again.
        QVERIFY(f.window().questions().played(1, 2));
        QVERIFY(f.window().questions().played(2, 1));
        QCOMPARE(f.window().quotes().quoteNo(), 1);
        QVERIFY(f.window().finalRound().answersShown());
        QVERIFY(zw::isFrameless(&f.window()));
    }

    // A key held down acts once; a letter scan running, or a box open, takes the keys and does
    // nothing with them.
    void guardedFromAccidents() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        playTo(f, QStringLiteral("fase1"));
        press(f, QKeyCombination(Qt::Key_PageDown));
        QCOMPARE(f.page(), QStringLiteral("pergunta"));
        // On a question Page Down leads back to the board, so a repeat that acted would close the
        // question just opened.
        pressRepeated(f, QKeyCombination(Qt::Key_PageDown));
        QCOMPARE(f.page(), QStringLiteral("pergunta"));
        press(f, QKeyCombination(Qt::Key_1));
        press(f, QKeyCombination(Qt::Key_A));
        // The state after team 1 was judged on the wrong answer A; the ignored keys below must
        // leave it untouched.
        const Contest::State judged = f.window().contest().state();
        pressRepeated(f, QKeyCombination(Qt::Key_C));
        QVERIFY(f.window().contest().state() == judged);

        // The score editor open beside the window: the window's keys do nothing.
        press(f, QKeyCombination(Qt::Key_E));
        QVERIFY(f.editor().isVisible());
        // Sent straight to the window. The press helper would choose its target by the focus, and
        // the point here is a key that does reach the window while the editor is open.
        QTest::keyClick(&f.window(), Qt::Key_B);
        QVERIFY(f.window().contest().state() == judged);
        f.click(ids::ScoreEditorOk, true);
        QVERIFY(!f.editor().isVisible());
        // The same B now judges, which proves that it was the open editor that held it back.
        press(f, QKeyCombination(Qt::Key_B));
        QVERIFY(f.window().contest().state() != judged);

        // A scan running: solving, another puzzle, the menu wait for its end.
        f.click(ids::QuestionTitle);
        f.click(ids::PhaseOneTitle);
        f.click(ids::menuPhase(4));
        // Counted before the scan, because choosing and judging have already left steps behind.
        const int steps = f.window().contest().undoCount();
        f.click(ids::Scan);
        QVERIFY(f.window().puzzle().scanning());
        const int puzzle = f.window().puzzle().puzzleNo();
        // None of the four may act, and none may be kept for later either: after the scan ends,
        // only its own step has been added.
        for (const QKeyCombination key :
             {QKeyCombination(Qt::Key_R), QKeyCombination(Qt::ControlModifier, Qt::Key_2),
              QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::Key_Return)})
            press(f, key);
        QCOMPARE(f.page(), QStringLiteral("3palavras"));
        QCOMPARE(f.window().puzzle().puzzleNo(), puzzle);
        waitForScan(f);
        QCOMPARE(f.window().contest().undoCount(), steps + 1); // the guess alone
    }

    // The boxes the host types in keep their keys: a bet of 12 is not team 1 and team 2, an R
    // in the guess box solves nothing; Escape leaves the box, and Enter in the guess scans.
    void boxesKeepTheirTyping() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        playTo(f, QStringLiteral("final"));
        auto* bet = f.widget<QLineEdit>(ids::bet(3));
        bet->setFocus();
        // Selecting all makes the typing replace the "0" that the box starts with.
        bet->selectAll();
        // Outside a box these keys would choose teams 1 and 2, open the score editor and reveal
        // the solution. Typed without Shift, the letters arrive in lower case.
        for (const Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_E, Qt::Key_R})
            press(f, QKeyCombination(k));
        QCOMPARE(bet->text(), QStringLiteral("12er"));
        // Zero means that no team is marked.
        QCOMPARE(f.window().scores().marked(), 0);
        QVERIFY(!f.editor().isVisible());
        QVERIFY(!f.window().finalRound().answersShown());
        // The first Escape only leaves the box; on the page itself the same key would go back to
        // the menu.
        press(f, QKeyCombination(Qt::Key_Escape));
        QVERIFY(!bet->hasFocus());
        QCOMPARE(f.page(), QStringLiteral("final"));
        // With the box left, a digit chooses a team again.
        press(f, QKeyCombination(Qt::Key_3));
        QCOMPARE(f.window().scores().marked(), 3);

        f.click(ids::FinalTitle);
        f.click(ids::menuPhase(4));
        auto* guess = f.widget<QLineEdit>(ids::Guess);
        guess->setFocus();
        guess->selectAll();
        // Outside the box R would solve the puzzle, which would show as one more step.
        press(f, QKeyCombination(Qt::Key_R));
        QCOMPARE(guess->text(), QStringLiteral("r"));
        QCOMPARE(f.window().contest().undoCount(), 1); // the team chosen
        // Enter is the exception among the box's keys: it starts the scan while the focus is still
        // in the guess box.
        press(f, QKeyCombination(Qt::Key_Return));
        QVERIFY(f.window().puzzle().scanning());
        waitForScan(f);
        QCOMPARE(f.window().contest().undoCount(), 2);
    }

    // The keys' mark is on the host's window alone, and only once an arrow was pressed.
    void focusMarkOnTheHostWindowOnly() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        playTo(f, QStringLiteral("fase1"));
        AudienceScreen* audience = f.window().openAudienceScreen();
        // Taken before any arrow is pressed, as the picture the audience must still see once the
        // mark is out.
        const QImage without = audience->freshFrame();
        QCOMPARE(f.window().hostLayer().focusMark(), nullptr);
        // The first arrow does not move anything; it only brings the mark out, on the first tile.
        press(f, QKeyCombination(Qt::Key_Right));
        QCOMPARE(f.window().hostLayer().focusMark(), f.find(ids::tile(1, 1, 1)));
        // From here on Right moves by a column, from tile (1, 1) to tile (2, 1) of the first
        // board.
        press(f, QKeyCombination(Qt::Key_Right));
        QCOMPARE(f.window().hostLayer().focusMark(), f.find(ids::tile(1, 2, 1)));
        QVERIFY(outlinePixel(f, ids::tile(1, 2, 1)) == hostColour);
        QCOMPARE(audience->freshFrame(), without);
        // Escape leads back to the menu, and the mark does not stay behind on the board's tile.
        press(f, QKeyCombination(Qt::Key_Escape));
        QCOMPARE(f.window().hostLayer().focusMark(), nullptr);
    }

    // The host's private marks show on the host's window while the audience screen is open, and
    // the audience's picture stays as it is; without the audience screen there is none.
    void privateMarks_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QStringList>("texts");
        // The widget outlined as the right answer, or empty where the page has none.
        QTest::addColumn<QString>("rightAnswer");
        // Before any answer the host gets the outline around B and no text.
        QTest::newRow("question") << "pergunta" << QStringList{} << "botaob";
        QTest::newRow("halved") << "pergunta-halved" << QStringList{"Pontos pela metade"}
                                << "botaob";
        QTest::newRow("steal") << "pergunta2-steal"
                               << QStringList{"Roubo aberto: clique na equipe que rouba"}
                               << "botaob";
        QTest::newRow("quote") << "fase3" << QStringList{"Autor: Tolvask"} << "";
        // A board has nothing private to tell, so not one pixel in the host's colour is expected
        // even with the audience screen open.
        QTest::newRow("board") << "fase1" << QStringList{} << "";
    }

    void privateMarks() {
        QFETCH(QString, moment);
        QFETCH(QStringList, texts);
        QFETCH(QString, rightAnswer);
        // Each row runs twice, on a fresh contest each time: first with the host's window alone,
        // then with the audience screen beside it.
        for (const bool audienceOpen : {false, true}) {
            Fixture f;
            f.writeSampleBanks();
            f.start();
            playTo(f, moment);
            HostLayer& layer = f.window().hostLayer();
            if (!audienceOpen) {
                // Whatever the host did, the window may be what the room sees: no mark.
                QVERIFY(!layer.isVisible());
                QVERIFY(layer.markTexts().isEmpty());
                QCOMPARE(hostPixels(windowPicture(f)), 0);
                continue;
            }
            AudienceScreen* audience = f.window().openAudienceScreen();
            // Lets events still waiting from the opening be handled before the marks are read.
            QCoreApplication::processEvents();
            const QImage seen = audience->freshFrame();
            QCOMPARE(layer.markTexts(), texts);
            // This mark lies on the widget's outermost pixel, so it is looked for at x = 0 and not
            // at the map's 1.
            if (!rightAnswer.isEmpty())
                QVERIFY(outlinePixel(f, rightAnswer, 0) == hostColour);
            // Both sides are yes or no: marks are painted exactly when the row expects a text or
            // an outlined answer. For "fase1" both are empty, so the count must be 0.
            QCOMPARE(hostPixels(windowPicture(f)) > 0, !texts.isEmpty() || !rightAnswer.isEmpty());
            // Hides the layer to compare the audience's frame with and without marks; equal frames
            // mean that the marks never entered it.
            layer.hide();
            QCOMPARE(audience->freshFrame(), seen);
            // Closing the audience screen must take the marks away by itself, since the room may
            // be looking at this window again.
            audience->close();
            QCoreApplication::processEvents();
            QVERIFY(!layer.isVisible());
            QVERIFY(layer.markTexts().isEmpty());
        }
    }

    // Every hot spot and clickable text is pressed through its accessible press action as its
    // click presses it, and says what it does.
    void accessiblePressDoesWhatTheClickDoes_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("doubleClick");
        const auto row = [](const char* moment, const char* widget, const QString& description,
                            bool doubleClick = false) {
            // Qt's own name for the press action, the one assistive tools ask for.
            const QString press = QAccessibleActionInterface::pressAction();
            QTest::addRow("%s %s", moment, widget)
                << QString::fromLatin1(moment) << QString::fromLatin1(widget) << press
                << description << doubleClick;
        };
        row("Intro", "Image16", QStringLiteral("Abrir o menu"));
        row("menu", "Label8", QStringLiteral("Jogar a fase III"));
        row("menu", "Image11", QStringLiteral("Ver os bancos de perguntas"));
        row("fase1", "f1t3b2", QStringLiteral("Abrir a pergunta"));
        row("fase1", "Label21", QStringLiteral("Voltar ao menu"));
        row("pergunta", "perguntacap", QStringLiteral("Revelar a resposta"));
        row("pergunta", "Ccap", QStringLiteral("Julgar a resposta C"));
        row("pergunta", "Label18", QStringLiteral("Voltar ao quadro"));
        row("pergunta", "Image2", QStringLiteral("Escolher Quenda"));
        row("pergunta2-steal", "Image3", QStringLiteral("Escolher Melko"));
        row("fase3", "tobcap", QStringLiteral("Próxima citação"));
        row("fase3", "Label16", QStringLiteral("Revelar o autor"));
        row("fase3", "Image14", QStringLiteral("Pagar 30 pontos a Melko"));
        row("3palavras", "Image7", QStringLiteral("Quebra-cabeça 2"));
        row("3palavras", "perg3pcap", QStringLiteral("Resolver: 100 pontos"));
        row("final-revealed", "bf2c", QStringLiteral("Somar a aposta de Quenda"));
        // The figure acts on a double click alone, so its press action has to do what the double
        // click does.
        row("final-revealed", "Image18", QStringLiteral("Revelar a solução (clique duplo)"), true);
        row("menu", "Image17", QStringLiteral("Editar o placar"));
        row("winner", "Label35", QStringLiteral("Voltar ao menu"));
    }

    void accessiblePressDoesWhatTheClickDoes() {
        QFETCH(QString, moment);
        QFETCH(QString, widget);
        QFETCH(QString, action);
        QFETCH(QString, description);
        QFETCH(bool, doubleClick);
        // As with the keys, one contest is worked by the accessible action and its twin by the
        // mouse.
        Fixture byReader;
        byReader.writeSampleBanks();
        byReader.start();
        playTo(byReader, moment);
        Fixture byClick;
        byClick.writeSampleBanks();
        byClick.start();
        playTo(byClick, moment);

        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(byReader.find(widget));
        // Checked before the calls below, which would otherwise go through a null pointer for a
        // widget without actions.
        QVERIFY(face && face->actionInterface());
        QVERIFY(face->actionInterface()->actionNames().contains(action));
        QCOMPARE(face->actionInterface()->localizedActionDescription(action), description);
        // With a single action, the widget's own description is the same text as the action's.
        QCOMPARE(face->text(QAccessible::Description), description);
        face->actionInterface()->doAction(action);
        if (doubleClick)
            byClick.doubleClick(widget);
        else
            byClick.click(widget);
        QVERIFY(byReader.window().contest().state() == byClick.window().contest().state());
        QCOMPARE(byReader.page(), byClick.page());
        // Opening the score editor changes neither state nor page, so the row for Image17 rests on
        // this comparison.
        QCOMPARE(byReader.editor().isVisible(), byClick.editor().isVisible());
    }

    // A blank hot spot is a button a screen reader can press; its click and double click are
    // two actions where both act.
    void blankHotSpotsAreButtons() {
        // Pictures without text would give a screen reader nothing to name as a control, so their
        // role and description are checked here.
        Fixture f;
        f.writeSampleBanks();
        f.start();
        playTo(f, QStringLiteral("3palavras"));
        // Two puzzle pictures and two controls of the score panel, so both places are covered.
        for (const QString& id : {QStringLiteral("Image6"), QStringLiteral("Image10"),
                                  QStringLiteral("Image17"), QStringLiteral("Image5")})
            QCOMPARE(QAccessible::queryAccessibleInterface(f.find(id))->role(),
                     QAccessible::Button);
        QAccessibleInterface* presentation =
            QAccessible::queryAccessibleInterface(f.find(ids::Presentation));
        // The press comes first and the double click second, and the description below joins their
        // texts in the same order.
        QCOMPARE(presentation->actionInterface()->actionNames(),
                 QStringList(
                     {QAccessibleActionInterface::pressAction(), QStringLiteral("doubleClick")}));
        QCOMPARE(presentation->text(QAccessible::Description),
                 QStringLiteral("Modo de apresentação; Anunciar o vencedor"));
        // A text that is no control has no action.
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(f.find(ids::cell(1, 1)));
        // Offering a press on a mere letter cell would tell a screen reader's user that it can be
        // clicked.
        QVERIFY(!cell->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
};

// Supplies main() with a QApplication, which the widgets need; the moc output follows because the
// class is declared in this source file.
QTEST_MAIN(TestHostView)
#include "test_host_view.moc"
