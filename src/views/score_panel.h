#pragma once

#include <QFrame>
#include <array>

class Scores;
class QTimer;

namespace zw {
class Label;
class Picture;
class Shape;
} // namespace zw

// The score panel: four team slots, each with its frame, its team's picture and its score, and
// two hot spots: the score editor, and presentation mode (whose double click announces the
// winner).
class ScorePanel : public QFrame {
    Q_OBJECT
public:
    ScorePanel(QWidget* parent, const Scores& scores);
    // The embedded picture of a team's slot (1 to 4).
    static QString teamPicturePath(int slot);
    // The team (1 to 4) that buzzed first while a click on its picture would pay it: its frame
    // blinks red until 0 stops it.
    void showFirst(int team);

signals:
    void teamChosen(int slot);
    void editScores();
    void presentationChosen();
    void announce();

private:
    void showScore(int slot);
    void showMark();

    const Scores& m_scores;
    std::array<zw::Shape*, 4> m_frames{};
    std::array<zw::Picture*, 4> m_pictures{};
    std::array<zw::Label*, 4> m_labels{};
    QTimer* m_blink;
    int m_first = 0;
    bool m_blinkRed = false;
};
