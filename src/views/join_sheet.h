#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

// The text as a QR code (libqrencode, error correction M): one pixel per module, black on white,
// with its quiet zone of four modules; null when it cannot be encoded.
QImage qrCode(const QString& text);

// The join sheet: the four teams, each with its picture, its name, the QR code of its join
// address and the address in text under it, and how many phones it has; under them the buzzer
// check, every team's devices and a light for each that was just pressed, and the last race's
// margin. Drawn at any size, as the 800 x 600 sheet scaled to fit and centred on white, the QR
// codes at whole pixels per module so that a camera reads them sharp.
class JoinSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize SheetSize{800, 600};

    explicit JoinSheet(QWidget* parent = nullptr);

    // Teams 1 to 4's join addresses.
    void setAddresses(const QStringList& addresses);
    QStringList addresses() const { return m_addresses; }
    // How many phones each team has.
    void setPhones(const QList<int>& perTeam);
    // What the buzzer check lists under a team: its devices, each line one, flagged as needed.
    void setDevices(int team, const QStringList& lines);
    QStringList devices(int team) const { return m_devices.at(std::size_t(team - 1)); }
    // A press of the team's buzzer lights it for a moment, whatever page is on show.
    void light(int team);
    bool lit(int team) const;
    // The line under the teams: the last race's margin.
    void setLine(const QString& line);
    QString line() const { return m_line; }

    // What a screen reader reads of it: the teams, their phones and devices.
    QString spoken() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();

    QStringList m_addresses;
    QList<int> m_phones{0, 0, 0, 0};
    std::array<QStringList, 4> m_devices;
    std::array<qint64, 4> m_litUntilMs{};
    std::array<QImage, 4> m_pictures;
    QString m_line;
};
