#pragma once

#include <QFrame>
#include <array>

class Label;
class Picture;
class Scores;
class Shape;

// The score panel: four team slots, each with its frame, its team's picture and its score, and
// two hot spots: the score editor, and presentation mode (whose double click announces the
// winner).
class ScorePanel : public QFrame {
    Q_OBJECT
public:
    ScorePanel(QWidget* parent, const Scores& scores);

signals:
    void teamChosen(int slot);
    void editScores();
    void presentationChosen();
    void announce();

private:
    void showScore(int slot);
    void showMark();

    const Scores& m_scores;
    std::array<::Shape*, 4> m_frames{};
    std::array<Picture*, 4> m_pictures{};
    std::array<Label*, 4> m_labels{};
};
