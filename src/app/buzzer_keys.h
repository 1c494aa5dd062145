#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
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
    // A window whose keys are taken.
    void takeKeysIn(QWidget* window);

signals:
    // At the key's own moment on the steady clock (ns), where the window system stamps keys on
    // it (X servers and Wayland compositors do, in milliseconds), or when it was taken.
    void buzzed(int team, qint64 pressedAtNs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The team whose key the event carries, 0 for none.
    int teamOf(const QEvent* event) const;
    bool inWindowTaken(QObject* watched) const;

    std::array<int, 4> m_keys;
    std::function<bool()> m_applies;
    QList<QPointer<QWidget>> m_windows;
};
