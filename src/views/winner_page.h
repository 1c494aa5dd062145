#pragma once

#include "widgets/page_stack.h"

#include <array>

class Scores;

namespace zw {
class Picture;
} // namespace zw

// Page "winner": the announcement of the winning team.
class WinnerPage : public zw::Page {
    Q_OBJECT
public:
    WinnerPage(QWidget* parent, const Scores& scores);

    // Works out the winner and, in presentation mode, shows its picture; whether the
    // announcement is to be shown. A tie at the top shows no picture.
    bool announce(bool presenting);

signals:
    void backToMenu();

protected:
    void build() override;

private:
    const Scores& m_scores;
    std::array<zw::Picture*, 4> m_pictures{};
};
