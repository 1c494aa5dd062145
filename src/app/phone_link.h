#pragma once

#include "app/command_line.h"
#include "contest/evening.h"
#include "views/join_sheet.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <memory>

class BuzzerInput;
class BuzzerKeys;
class MainWindow;
class PhoneBuzzerInput;

// The teams' phones as buzzers (--phones): the phones plugin loaded once the window's first
// frame is up, its presses taken as buzzes, and what buzzing is now sent to the phones as it
// changes. Without --phones nothing of it is made and nothing listens.
class PhoneLink : public QObject {
    Q_OBJECT
public:
    // The tokens' file beside the contest's journal: the same join addresses for a contest
    // taken up again.
    static QString tokensPath(const QString& contestFolder);
    // What the host and the phones are told of a race's margin: "Quenda foi primeiro, 23 ms
    // antes".
    static QString marginText(int team, qint64 marginNs);

    PhoneLink(MainWindow& window, const CommandLine::Phones& asked);
    ~PhoneLink() override;

    // Loads the plugin and starts the server; the host is told on stderr when it cannot.
    void start();
    // Teams 1 to 4's join addresses, once the server listens.
    QStringList joinAddresses() const { return m_addresses; }
    // How many phones each team has.
    QList<int> phones() const { return m_phones; }
    // F2: the join sheet shown, on the audience screen when one is open (over the contest, at
    // the screen's size), else in a window of its own; or hidden again.
    void toggleSheet();
    JoinSheet* sheet() const { return m_sheet.data(); }
    // The buzzer keys (--buzzer-keys), listed on the sheet: a press lights its team there.
    void setBuzzerKeys(BuzzerKeys* keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void changed();

private:
    void sendState();
    // The race's margin, as the host's window, the sheet and the phones show it.
    void showMargin();
    void raced(const EveningEntry& race);
    void listDevices();
    // The game controllers listed on the sheet: a press lights its team, a button held down
    // over BuzzerKeys::StuckMs is flagged.
    void checkControllers(BuzzerInput* input);

    MainWindow& m_window;
    CommandLine::Phones m_asked;
    std::unique_ptr<PhoneBuzzerInput> m_input;
    QStringList m_addresses;
    QList<int> m_phones{0, 0, 0, 0};
    QPointer<JoinSheet> m_sheet;
    QPointer<BuzzerKeys> m_keys;
    QList<QStringList> m_controllers;
    std::array<QTimer, 4> m_buttonHeld;
    std::array<bool, 4> m_buttonStuck{};
    QList<QList<int>> m_roundTrips;
    QString m_marginNote;
};
