/*
 * Builds, on request, the tables that tie each page's controls to the action a click has, the keys
 * written for the host and the key combinations that do the same. A page id selects one table in
 * pageControlsOf, scorePanelControls gives the panel's, and controlsOf joins the two, page first.
 * actionOf goes the other way, from a widget up through its parents to the table that describes
 * it. Nothing is stored between calls, so every call returns a fresh list, and the order of the
 * entries is the order callers see.
 */
#include "views/host_map.h"

#include "contest/question_round.h"
#include "contest/scores.h"
#include "views/ids.h"

#include <QWidget>

namespace host_map {

namespace {

using K = QKeyCombination;

const K pageUp(Qt::Key_PageUp);
const K pageDown(Qt::Key_PageDown);
const K escape(Qt::Key_Escape);
const K enter(Qt::Key_Return);
// Qt reports the keypad's Enter as Key_Enter with KeypadModifier, and the main one as Key_Return.
// An exact comparison with one never matches the other, so the entries that list Enter among their
// keys carry both.
const K keypadEnter(Qt::KeypadModifier, Qt::Key_Enter);

// Relies on Qt's digit keys having consecutive codes, so n must stay within 0 to 9: ctrl(3) is
// Key_0 + 3, which is Ctrl+3.
K ctrl(int n) {
    return K(Qt::ControlModifier, Qt::Key(Qt::Key_0 + n));
}
K alt(int n) {
    return K(Qt::AltModifier, Qt::Key(Qt::Key_0 + n));
}

// The id varies because each page has its own title label, while the action and the keys are the
// same wherever this entry is used.
Control toMenu(QLatin1StringView id) {
    return {QString(id),
            QStringLiteral("Voltar ao menu"),
            QStringLiteral("Page Up, Esc"),
            {pageUp, escape}};
}

// The tiles run column by column, so bank 1 starts with f1t1b1, f1t1b2 and so on before f1t2b1.
// Their key list is empty although the text names keys: no single combination belongs to one tile,
// so a search through keys finds no tile. The title comes last.
QList<Control> board(int bank, QLatin1StringView title) {
    QList<Control> controls;
    const int rows = Boards::rows(bank);
    for (int c = 1; c <= Boards::Columns; ++c)
        for (int r = 1; r <= rows; ++r)
            controls.append({ids::tile(bank, c, r),
                             QStringLiteral("Abrir a pergunta"),
                             QStringLiteral("setas, Enter, Page Down"),
                             {}});
    controls.append(toMenu(title));
    return controls;
}

} // namespace

// Each branch is a complete table for one page. Combinations such as Ctrl+1 recur from page to
// page, which works because only one page's table is returned at a time. A key added here must
// also differ from the score panel's 1 to 4, E, F5 and W, since controlsOf puts both in one list.
QList<Control> pageControlsOf(const QString& pageId) {
    if (pageId == ids::Intro)
        return {{QString(ids::IntroArtwork),
                 QStringLiteral("Abrir o menu"),
                 QStringLiteral("Page Down, Enter"),
                 {pageDown, enter, keypadEnter}}};
    if (pageId == ids::Menu) {
        static const char* const phases[] = {"I", "II", "III", "IV", "V"};
        QList<Control> controls;
        // Phases count from 1 and the numerals from 0: phase 4 takes phases[3], "IV", and Ctrl+4.
        // The bound must match both this array and ids::MenuPhases, which have five entries each.
        for (int phase = 1; phase <= 5; ++phase)
            controls.append(
                {ids::menuPhase(phase),
                 QStringLiteral("Jogar a fase %1").arg(QLatin1String(phases[phase - 1])),
                 QStringLiteral("Ctrl+%1; setas, Enter, Page Down").arg(phase),
                 {ctrl(phase)}});
        controls.append({QString(ids::OpenInspection),
                         QStringLiteral("Ver os bancos de perguntas"),
                         QStringLiteral("V"),
                         {K(Qt::Key_V)}});
        return controls;
    }
    if (pageId == ids::PhaseOne)
        return board(1, ids::PhaseOneTitle);
    if (pageId == ids::PhaseTwo)
        return board(2, ids::PhaseTwoTitle);
    if (pageId == ids::Question) {
        QList<Control> controls = {{QString(ids::QuestionText),
                                    QStringLiteral("Revelar a resposta"),
                                    QStringLiteral("R"),
                                    {K(Qt::Key_R)}}};
        // One index drives the id, the letter and the key: a = 2 gives "Ccap", "C" and Key_C.
        for (int a = 0; a < 4; ++a) {
            const QChar letter(u'A' + a);
            controls.append({ids::answer(a),
                             QStringLiteral("Julgar a resposta ") + letter,
                             QString(letter),
                             {K(Qt::Key(Qt::Key_A + a))}});
        }
        controls.append({QString(ids::QuestionTitle),
                         QStringLiteral("Voltar ao quadro"),
                         QStringLiteral("Page Up, Page Down, Esc"),
                         {pageUp, pageDown, escape}});
        return controls;
    }
    if (pageId == ids::Quotes) {
        QList<Control> controls = {{QString(ids::Quote),
                                    QStringLiteral("Próxima citação"),
                                    QStringLiteral("Page Down, Enter"),
                                    {pageDown, enter, keypadEnter}},
                                   {QString(ids::QuoteOr),
                                    QStringLiteral("Revelar o autor"),
                                    QStringLiteral("R"),
                                    {K(Qt::Key_R)}}};
        // Slots count from 1, and ids::quotePoints has four pictures, so Scores::Teams may not
        // exceed 4 without more ids. Press::Click and false repeat the defaults only because the
        // initialiser is positional and mapText comes last. The points in both texts are wording;
        // no score is read or changed here.
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            controls.append({ids::quotePoints(slot),
                             QStringLiteral("Pagar 30 pontos a ") + Scores::teamName(slot),
                             QStringLiteral("Ctrl+%1").arg(slot),
                             {ctrl(slot)},
                             Press::Click,
                             false,
                             QStringLiteral("+30 pontos")});
        controls.append(toMenu(ids::QuotesTitle));
        return controls;
    }
    if (pageId == ids::Puzzle) {
        QList<Control> controls = {{QString(ids::Clue),
                                    QStringLiteral("Resolver: 100 pontos"),
                                    QStringLiteral("R"),
                                    {K(Qt::Key_R)}},
                                   {QString(ids::Scan),
                                    QStringLiteral("Procurar a letra"),
                                    QStringLiteral("Enter"),
                                    {enter, keypadEnter}}};
        for (int n = 1; n <= 4; ++n)
            controls.append({ids::puzzleChoice(n),
                             QStringLiteral("Quebra-cabeça %1").arg(n),
                             QStringLiteral("Ctrl+%1").arg(n),
                             {ctrl(n)}});
        controls.append(toMenu(ids::PuzzleTitle));
        return controls;
    }
    if (pageId == ids::Final) {
        QList<Control> controls = {{QString(ids::SolutionFigure),
                                    QStringLiteral("Revelar a solução (clique duplo)"),
                                    QStringLiteral("R, Page Down"),
                                    {K(Qt::Key_R)},
                                    Press::DoubleClick}};
        // Each team's two entries stay together, adding before taking away. The slot number is
        // shared and the modifier tells them apart: slot 2 has Ctrl+2 on bf2c and Alt+2 on bf2e.
        for (int slot = 1; slot <= Scores::Teams; ++slot) {
            controls.append({ids::betAdd(slot),
                             QStringLiteral("Somar a aposta de ") + Scores::teamName(slot),
                             QStringLiteral("Ctrl+%1").arg(slot),
                             {ctrl(slot)},
                             Press::Click,
                             false,
                             QStringLiteral("+ aposta")});
            controls.append({ids::betTakeAway(slot),
                             QStringLiteral("Tirar a aposta de ") + Scores::teamName(slot),
                             QStringLiteral("Alt+%1").arg(slot),
                             {alt(slot)},
                             Press::Click,
                             false,
                             QStringLiteral("− aposta")});
        }
        controls.append(toMenu(ids::FinalTitle));
        return controls;
    }
    if (pageId == ids::Inspection)
        return {{QString(ids::InspectionOk),
                 QStringLiteral("Voltar ao menu"),
                 QStringLiteral("Esc"),
                 {escape}}};
    if (pageId == ids::Winner)
        return {{QString(ids::WinnerHeading),
                 QStringLiteral("Voltar ao menu"),
                 QStringLiteral("Page Up, Esc, Enter"),
                 {pageUp, escape, enter, keypadEnter}}};
    // An id without a table gives an empty list, which actionOf reads as a sign to try the next
    // parent.
    return {};
}

// Without team keys the pictures stay in the list, so they still have an id and an action; only
// their key text and key list are empty. teamKey stays true in both cases, so it marks the kind of
// entry and not whether its key is in use. With them, slot 3 gets the text "3" and Key_3.
QList<Control> scorePanelControls(bool withTeamKeys) {
    QList<Control> controls;
    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        Control team{ids::teamPicture(slot),
                     QStringLiteral("Escolher ") + Scores::teamName(slot),
                     withTeamKeys ? QString::number(slot) : QString(),
                     {},
                     Press::Click,
                     true};
        if (withTeamKeys)
            team.keys = {K(Qt::Key(Qt::Key_0 + slot))};
        controls.append(team);
    }
    controls.append({QString(ids::EditScores),
                     QStringLiteral("Editar o placar"),
                     QStringLiteral("E"),
                     {K(Qt::Key_E)}});
    controls.append({QString(ids::Presentation),
                     QStringLiteral("Modo de apresentação"),
                     QStringLiteral("F5"),
                     {K(Qt::Key_F5)}});
    // Shares its id with the entry before it and differs in the press and the key. Code that looks
    // up a control by id must therefore expect more than one match.
    controls.append({QString(ids::Presentation),
                     QStringLiteral("Anunciar o vencedor"),
                     QStringLiteral("W"),
                     {K(Qt::Key_W)},
                     Press::DoubleClick});
    return controls;
}

// For a page id without a table the result is the score panel's controls alone, not an empty list.
QList<Control> controlsOf(const QString& pageId, bool withTeamKeys) {
    return pageControlsOf(pageId) + scorePanelControls(withTeamKeys);
}

// The widget must not be null, as its name is read at once. The search starts at its parent, so a
// page asked about itself is not looked up in its own table.
QString actionOf(const QWidget* widget) {
    const QString id = widget->objectName();
    if (id.isEmpty())
        return {};
    // The page or panel it lies on names its controls.
    for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        // The holder decides what an id means, since ids are unique only within their
        // surroundings: "Button1" names both the inspection page's button and the score editor's.
        const QString holder = above->objectName();
        const QList<Control> controls =
            holder == ids::ScorePanel ? scorePanelControls() : pageControlsOf(holder);
        // Containers without a table, unnamed ones included, are passed over. The nearest parent
        // that has one settles the answer, even when the id is not in it and the result is empty.
        if (controls.isEmpty())
            continue;
        QStringList actions;
        // Runs through the whole table without stopping at the first match, so "Image5" on the
        // score panel yields "Modo de apresentação; Anunciar o vencedor".
        for (const Control& c : controls)
            if (c.id == id)
                actions << c.action;
        return actions.join(QStringLiteral("; "));
    }
    return {};
}

} // namespace host_map
