#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>

class QWidget;

// The controls of each page as the host's map shows them and the host's keys reach them: every
// hot spot, clickable text and button a click acts on, what the click does, in the host's words,
// and the keys that do the same.
namespace host_map {

// How a key presses its control.
enum class Press { Click, DoubleClick };

struct Control {
    // The widget's id (objectName()).
    QString id;
    // What its click does ("Revelar a resposta").
    QString action;
    // The keys that do it, as the map writes them ("R", "Page Up, Esc").
    QString keysText;
    // The keys that do it, as they are typed; a board's tiles and the menu's phases are also
    // reached by the arrows and Enter, and the team pictures' keys are taken only when no
    // buzzer keys are set (teamKey).
    QList<QKeyCombination> keys;
    Press press = Press::Click;
    bool teamKey = false;
    // What the map writes beside a control too small for its action; empty: the action.
    QString mapText = {};
};

// The controls on the page with that id, then those of the score panel under it (on show under
// every page). withTeamKeys: whether 1 to 4 choose a team (no buzzer keys set).
QList<Control> controlsOf(const QString& pageId, bool withTeamKeys = true);

// The controls of the page alone, without the score panel's.
QList<Control> pageControlsOf(const QString& pageId);
QList<Control> scorePanelControls(bool withTeamKeys = true);

// What a click on the widget does, as the table of its page (or of the score panel) says; its
// actions joined where it has two. Empty for a widget that is no control.
QString actionOf(const QWidget* widget);

// The host's colour: the map's outlines, the focus mark, the private marks.
inline constexpr unsigned HostColour = 0x0060E0;

} // namespace host_map
