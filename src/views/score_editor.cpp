#include "views/score_editor.h"

#include "contest/contest.h"
#include "views/ids.h"
#include "widgets/buttons.h"
#include "widgets/edit_box.h"
#include "widgets/failure_report.h"
#include "widgets/fonts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

ScoreEditor::ScoreEditor(QWidget* parent, Contest& contest)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_contest(contest) {
    setObjectName(ids::ScoreEditor);
    setWindowTitle(QStringLiteral("Placar"));
    setFixedSize(150, 202);
    setModal(false);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    setFont(zw::pixelFont(QStringLiteral("Lemondrop"), 19, QFont::Bold));

    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        auto* edit = new zw::LineEdit(this, ids::scoreBox(slot), QStringLiteral("0000"));
        edit->setGeometry(16, 16 + 32 * (slot - 1), 121, 35);
        edit->setAccessibleName(QStringLiteral("Placar de ") + Scores::teamName(slot));
        m_boxes[slot - 1] = edit;
        edit->setOwnerPointer(&m_boxes[slot - 1]);
    }
    auto* ok = new zw::PushButton(this, ids::ScoreEditorOk, QStringLiteral("OK"));
    ok->setGeometry(16, 152, 121, 41);
    ok->setAutoDefault(false);
    for (int slot = 1; slot < Scores::Teams; ++slot)
        setTabOrder(m_boxes[slot - 1], m_boxes[slot]);
    setTabOrder(m_boxes.back(), ok);

    connect(ok, &zw::PushButton::clicked, this, zw::guarded([this] { writeBack(); }));
}

void ScoreEditor::edit() {
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        m_boxes[slot - 1]->setText(m_contest.scores().text(slot));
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

void ScoreEditor::writeBack() {
    std::array<QString, Scores::Teams> texts;
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        texts[slot - 1] = m_boxes[slot - 1]->text();
    m_contest.writeScores(texts);
    hide();
}

void ScoreEditor::showEvent(QShowEvent* event) {
    // While a window has the focus, Qt follows its focus object through a connection it makes
    // when the window is activated and takes away when another window is. Hiding this dialog
    // loses the focus without taking that connection away, so every opening added one more,
    // each kept for the rest of the show and each run at every change of focus in the dialog.
    // Before the dialog is activated again it must have none, unless it still has the focus.
    // Qt offers no public way to this (checked on Qt 6.4.2): the slot is named, and
    // TestScoreEditor::focusChangesToldOnce fails when Qt renames it or mends the leak.
    if (QWindow* window = windowHandle(); window && QGuiApplication::focusWindow() != window)
        QObject::disconnect(window, SIGNAL(focusObjectChanged(QObject*)), qApp,
                            SLOT(_q_updateFocusObject(QObject*)));
    QDialog::showEvent(event);
}
