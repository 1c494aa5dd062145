#pragma once

#include "contest/scores.h"
#include "widgets/page_stack.h"

#include <QStringList>
#include <array>

class FinalRound;
class QTabWidget;

namespace zw {
class LineEdit;
class Label;
class ToolButton;
} // namespace zw

// Page "final": the built-in problem, its solution sheet, and the four bets.
class FinalPage : public zw::Page {
    Q_OBJECT
public:
    FinalPage(QWidget* parent, FinalRound& round);

    // The problem's statement as its text box shows it, line by line.
    static QStringList statementLines();

    // The problem's statement on top, as the phase begins.
    void showStatement();

signals:
    // The figure double-clicked: the solution shown.
    void revealChosen();
    // The host typed in the slot's bet box (a key, a paste, the box's own undo): its text now.
    void betTyped(int slot, const QString& text);
    // A bet button: the slot's bet as its box holds it, added (sign +1) or taken away (-1).
    void betApplied(int slot, int sign, const QString& bet);
    void backToMenu();

protected:
    void build() override;
    void refresh() override {
        showSolution();
        showTypedBets();
    }

private:
    void showSolution();
    // Each box holds the text the round says it was typed with.
    void showTypedBets();
    // Tells of the host's typing in the slot's box, and in the copy that may replace it.
    void watchBet(int slot, zw::LineEdit* box);

    FinalRound& m_round;
    QTabWidget* m_book;
    QWidget* m_statement;
    std::array<zw::Label*, 3> m_answers{};
    std::array<zw::LineEdit*, Scores::Teams> m_bets{};
    std::array<zw::ToolButton*, 2 * Scores::Teams> m_betButtons{};
};
