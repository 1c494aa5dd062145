#pragma once

#include <QDialog>
#include <array>

class Contest;

namespace zw {
class LineEdit;
} // namespace zw

// The "Placar" dialog: the host corrects the four scores by hand.
class ScoreEditor : public QDialog {
    Q_OBJECT
public:
    ScoreEditor(QWidget* parent, Contest& contest);

    // Copies the four scores in and shows the dialog, leaving the main window usable.
    void edit();
    // Writes the four texts back verbatim, one step of the contest, and hides the dialog.
    void writeBack();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Contest& m_contest;
    std::array<zw::LineEdit*, 4> m_boxes{};
    bool m_placed = false;
};
