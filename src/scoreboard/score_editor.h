#pragma once

#include <QDialog>

class EditBox;
class PushButton;
class Scoreboard;

// The "Placar" dialog: the host corrects the four scores by hand.
class Tscoreform : public QDialog {
    Q_OBJECT
public:
    Tscoreform(QWidget* parent, Scoreboard& scores);

    // Copies the four scores in and shows the dialog, leaving the main window usable.
    void Image17Click();
    // Writes the four texts back verbatim and hides the dialog.
    void Button1Click();

    EditBox* s1;
    EditBox* s2;
    EditBox* s3;
    EditBox* s4;
    PushButton* Button1;

private:
    EditBox* box(int slot) const;

    Scoreboard& m_scores;
    bool m_placed = false;
};
