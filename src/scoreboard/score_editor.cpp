/*
 * Lets the host correct the four scores by hand: a click on the score panel's Image17 copies the
 * label captions into four edit boxes, and OK copies the texts back and hides the dialog. The
 * captions are the working scores, so typed text has no effect until OK is pressed. Both
 * directions pair box and label by the same slot number, 1 to 4.
 */
#include "scoreboard/score_editor.h"

#include "scoreboard/scoreboard.h"
#include "toolkit/buttons.h"
#include "toolkit/edit_box.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"

#include <QGuiApplication>
#include <QScreen>
#include <array>

Tscoreform::Tscoreform(QWidget* parent, Scoreboard& scores)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_scores(scores) {
    setObjectName(QStringLiteral("scoreform"));
    setWindowTitle(QStringLiteral("Placar"));
    setFixedSize(150, 202);
    setModal(false);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    setFont(pixelFont(QStringLiteral("Lemondrop"), 19));

    // Each box is stored through the address of its named member, so s1 belongs to slot 1 and s4
    // to slot 4. The pairing in box() depends on this order.
    EditBox** boxes[] = {&s1, &s2, &s3, &s4};
    for (int slot = 1; slot <= 4; ++slot) {
        auto* edit = new EditBox(this, QStringLiteral("s%1").arg(slot), QStringLiteral("0000"));
        edit->setGeometry(16, 16 + 32 * (slot - 1), 121, 35);
        edit->setAccessibleName(QStringLiteral("Placar de ") + teamName(slot));
        *boxes[slot - 1] = edit;
    }
    Button1 = new PushButton(this, QStringLiteral("Button1"), QStringLiteral("OK"));
    Button1->setGeometry(16, 152, 121, 41);
    // Buttons in a QDialog are auto-default, so without this Enter in an edit box could press OK.
    Button1->setAutoDefault(false);
    setTabOrder(s1, s2);
    setTabOrder(s2, s3);
    setTabOrder(s3, s4);
    setTabOrder(s4, Button1);

    connect(Button1, &PushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(scores.Image17, &Picture::clicked, this, guarded([this] { Image17Click(); }));
}

EditBox* Tscoreform::box(int slot) const {
    // Slots count from 1. at() throws std::out_of_range for a slot outside 1 to 4; slot 0 becomes
    // index -1, which converts to a huge unsigned value.
    return std::array{s1, s2, s3, s4}.at(slot - 1);
}

void Tscoreform::Image17Click() {
    // The boxes are refilled on every opening, which drops any text left from a time the dialog
    // was closed without OK.
    for (int slot = 1; slot <= Scoreboard::Slots; ++slot)
        box(slot)->setText(m_scores.scoreLabel(slot)->caption());
    if (!m_placed) {
        // Centred the first time; afterwards where the host left it.
        m_placed = true;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    show();
    raise();
    activateWindow();
}

void Tscoreform::Button1Click() {
    // The texts are not parsed here. AddPoints parses the caption at the next award, and
    // integerValue throws there if it is not an integer.
    for (int slot = 1; slot <= Scoreboard::Slots; ++slot)
        m_scores.scoreLabel(slot)->setText(box(slot)->text());
    hide();
}
