#pragma once

#include "widgets/page_stack.h"

#include <QTimer>
#include <array>

class Banks;

namespace zw {
class PlainTextEdit;
} // namespace zw

// Page "lixo": the four banks as loaded, in text boxes where the host may edit them (an edit
// changes what the phases read), and the pictures the boards and answers are drawn from.
class InspectionPage : public zw::Page {
    Q_OBJECT
public:
    // Lines a bank view takes at once when the page is first shown; the rest follows a few
    // milliseconds at a time, so that a large bank holds up neither the page nor the clicks made
    // while it fills.
    static constexpr int FirstLines = 4096;

    InspectionPage(QWidget* parent, Banks& banks);

signals:
    void backToMenu();

protected:
    void build() override;
    void showEvent(QShowEvent* event) override;

private:
    // Gives each bank view the first lines of its bank.
    void loadBankViews();
    // Moves further lines into the bank views for about budgetMs; false once all are there.
    bool fillBankViews(int budgetMs);
    // The host's edit in bank b's view, written back to the bank.
    void writeBack(int bank, int position, int added);

    Banks& m_banks;
    std::array<zw::PlainTextEdit*, 4> m_bankViews{};
    // The bank lines each bank view holds: its first lines, as many as it has blocks.
    std::array<int, 4> m_shown{};
    bool m_attached = false;
    bool m_filling = false;
    QTimer m_fill;
};
