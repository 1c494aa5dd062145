#pragma once

#include <QFrame>
#include <QString>
#include <array>
#include <optional>

class Label;
class Picture;
class Shape;
class SoundCues;
struct GameState;

// Reads a score or bet text as a signed 32-bit integer: leading spaces skipped, an optional
// sign before decimal digits, or "$", "x", "X", "0x", "0X" before up to eight hexadecimal
// digits (wrapping into 32 bits); nothing may follow. Empty when the text is not an integer.
std::optional<qint32> parseIntegerText(const QString& text);

// The same, failing with "'%s' is not a valid integer value".
qint32 integerValue(const QString& text);

// The name of the team of slot 1 to 4, as its picture shows it: "Tarvo", "Quenda", "Melko",
// "Oxbrin".
QString teamName(int slot);

// The score panel: four team slots, each with its frame, its team's picture and its score.
class Scoreboard : public QFrame {
    Q_OBJECT
public:
    static constexpr int Slots = 4;

    Scoreboard(QWidget* parent, GameState& state, SoundCues& cues);

    // The one way scores change: the slot's caption read as an integer, plus the amount.
    // Slot 0 (no team selected) changes nothing.
    void AddPoints(int slot, qint64 amount);
    // A click on a team's picture: selects the team and, with a steal open, pays it the points.
    void SelectTeam(int slot);
    // Turns the four frames white; the selected team stays as it was.
    void clearFrames();

    ::Shape* frame(int slot) const { return m_frames.at(slot - 1); }
    Picture* teamPicture(int slot) const { return m_pictures.at(slot - 1); }
    Label* scoreLabel(int slot) const { return m_scores.at(slot - 1); }

    ::Shape* thl1;
    ::Shape* thl2;
    ::Shape* thl3;
    ::Shape* thl4;
    Picture* Image1;
    Picture* Image2;
    Picture* Image3;
    Picture* Image4;
    Label* score1;
    Label* score2;
    Label* score3;
    Label* score4;
    Picture* Image17; // opens the score editor
    Picture* Image5;  // presentation mode; its double click announces the winner

private:
    GameState& m_state;
    SoundCues& m_cues;
    std::array<::Shape*, Slots> m_frames{};
    std::array<Picture*, Slots> m_pictures{};
    std::array<Label*, Slots> m_scores{};
};
