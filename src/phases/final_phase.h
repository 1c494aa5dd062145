#pragma once

#include <QWidget>
#include <array>

class EditBox;
class Label;
class Picture;
class QTabWidget;
class SpeedButton;
class TextBox;
struct Contest;

// Page "final": the built-in problem, its solution sheet, and the four bets.
class FinalPhase : public QWidget {
    Q_OBJECT
public:
    static constexpr int Slots = 4;

    FinalPhase(QWidget* parent, Contest& contest);

    // Entering the phase from the menu.
    void Label13Click();
    // Reveals the solution and brings out the bet buttons.
    void Image18DblClick();
    // A bet button: adds (sign +1) or takes away (sign -1) the slot's bet as it stands now.
    void betButtonClick(int slot, int sign);
    void Label21Click();

    EditBox* bet(int slot) const { return m_bets.at(slot - 1); }
    SpeedButton* addButton(int slot) const { return m_addButtons.at(slot - 1); }
    SpeedButton* subtractButton(int slot) const { return m_subtractButtons.at(slot - 1); }

    QTabWidget* finalbook;
    TextBox* Memo1;
    Label* Label26;
    Label* Label27;
    Label* Label30;
    Label* Label28;
    Label* Label31;
    Label* Label29;
    Label* Label32;
    Label* finalsd;
    Label* finalsmais;
    Label* finaloe;
    Picture* Image18;
    EditBox* bet1;
    EditBox* bet2;
    EditBox* bet3;
    EditBox* bet4;
    SpeedButton* bf1c;
    SpeedButton* bf2c;
    SpeedButton* bf3c;
    SpeedButton* bf4c;
    SpeedButton* bf1e;
    SpeedButton* bf2e;
    SpeedButton* bf3e;
    SpeedButton* bf4e;
    Label* Label34;

private:
    QWidget* m_statement = nullptr;
    QWidget* m_solution = nullptr;
    std::array<EditBox*, Slots> m_bets{};
    std::array<SpeedButton*, Slots> m_addButtons{};
    std::array<SpeedButton*, Slots> m_subtractButtons{};
    Contest& m_contest;
};
