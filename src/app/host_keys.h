#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Contest;
class HostLayer;
class QKeyEvent;
class QWidget;

// The host's keys on the host's window: every action a click does, by a key the host's map
// (F1) shows, with a presenter's remote's keys in the roles they have there (Page Down: next,
// Page Up and Escape: back, F5: presentation mode). A key presses its control exactly as a
// click does, so that a step is kept exactly as its click keeps it. The keys do nothing while a
// box is open or a letter scan runs, a key held down does not repeat an action, and the boxes
// the host types in (a bet, the guess) keep their keys: Escape leaves such a box, Enter in the
// guess box scans for the letter. Installed on the application, after the window.
class HostKeys : public QObject {
    Q_OBJECT
public:
    HostKeys(QWidget* window, Contest& contest, HostLayer& layer);

    // Whether 1 to 4 choose a team: only when no buzzer keys are set.
    void setTeamKeys(bool taken);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool key(QWidget* target, const QKeyEvent& key);
    // The arrows' and Enter's control on a board or the menu: the one marked, or the one the
    // host would take next.
    QWidget* focused() const;
    QWidget* defaultFocus() const;
    bool moveFocus(int dx, int dy);
    // The widget with that id on show in the window.
    QWidget* onShow(const QString& id) const;
    QString page() const;
    bool pressFinalReveal();

    QPointer<QWidget> m_window;
    Contest& m_contest;
    HostLayer& m_layer;
    bool m_teamKeys = true;
};
