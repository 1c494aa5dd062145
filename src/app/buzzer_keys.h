#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

// The keys a buzzer box types, one per team, as a host names them: "1,2,3,4", "F5,F6,F7,F8",
// "Q,P,Z,M" (Qt's key names).
struct BuzzerKeyList {
    // Qt::Key of teams 1 to 4.
    std::array<int, 4> keys{};
    // Why the list was refused, for the host; empty when it names four distinct keys.
    QString error;
};
BuzzerKeyList parseBuzzerKeys(const QString& list);

// Takes the teams' keys before any widget of the windows given sees them, while buzzing applies,
// and says which team's key went down; otherwise, and in every other window (the score editor's),
// they reach the widgets as usual. Installed on the application.
class BuzzerKeys : public QObject {
    Q_OBJECT
public:
    BuzzerKeys(const std::array<int, 4>& keys, std::function<bool()> applies,
               QObject* parent = nullptr);
    // A key held down this long, or repeating, is taken as stuck.
    static constexpr int StuckMs = 2000;

    // A window whose keys are taken.
    void takeKeysIn(QWidget* window);
    // A window where the teams' presses are only seen, for the buzzer check: the join sheet's.
    void seeKeysIn(QWidget* window);
    // The team's key as the buzzer check lists it: "tecla F5", flagged "tecla presa?" while
    // stuck.
    QString deviceLine(int team) const;
    bool stuck(int team) const { return m_stuck[std::size_t(team - 1)]; }

signals:
    // At the key's own moment on the steady clock (ns), where the window system stamps keys on
    // it (X servers and Wayland compositors do, in milliseconds), or when it was taken.
    void buzzed(int team, qint64 pressedAtNs);
    // Every press of a team's key in the windows given, buzzing or not, once each.
    void pressed(int team);
    // The team's key became stuck or was let go again.
    void stuckChanged(int team);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The team whose key the event carries, 0 for none.
    int teamOf(const QEvent* event) const;
    bool inWindowTaken(QObject* watched) const;
    bool inWindow(const QList<QPointer<QWidget>>& windows, QObject* watched) const;
    // The buzzer check's view of the key: each event once, however many objects it reaches.
    void check(int team, QObject* watched, const QEvent* event);
    void setStuck(int team, bool stuck);

    std::array<int, 4> m_keys;
    std::function<bool()> m_applies;
    QList<QPointer<QWidget>> m_windows;
    QList<QPointer<QWidget>> m_seenIn;
    std::array<bool, 4> m_stuck{};
    std::array<QTimer, 4> m_held;
    const QEvent* m_lastChecked = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    quint64 m_lastStamp = 0;
    bool m_lastRepeat = false;
};
