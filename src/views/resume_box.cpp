#include "views/resume_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

QString scoresLine(const Scores::State& scores) {
    QStringList teams;
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        teams << Scores::teamName(slot) + QLatin1Char(' ') + scores.texts[slot - 1];
    return teams.join(QStringLiteral(", "));
}

} // namespace

bool askToResume(QWidget* window, const Contest::State& last, bool banksChanged) {
    QString text =
        QStringLiteral("O concurso anterior não terminou normalmente. Retomar o concurso?\n\n") +
        scoresLine(last.scores);
    if (banksChanged)
        text += QStringLiteral("\n\nOs bancos mudaram desde então: retomar traz de volta os "
                               "pontos e as perguntas jogadas.");
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zendrilo"), text, QMessageBox::NoButton,
                    window);
    box.setObjectName(QStringLiteral("retomar"));
    QPushButton* retake = box.addButton(QStringLiteral("Retomar"), QMessageBox::AcceptRole);
    retake->setObjectName(QStringLiteral("retomarSim"));
    QPushButton* anew = box.addButton(QStringLiteral("Começar de novo"), QMessageBox::RejectRole);
    anew->setObjectName(QStringLiteral("retomarNao"));
    box.setDefaultButton(retake);
    // Dismissing the box loses nothing: the contest is resumed.
    box.setEscapeButton(retake);
    box.exec();
    return box.clickedButton() != anew;
}
