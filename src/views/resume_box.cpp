/*
 * Composes and runs the modal message boxes shown when a contest is opened. The question text is
 * built in a fixed order: the opening words, the scores of the saved state, then a paragraph for
 * whichever notes are set. The button pressed is then turned into a bool. Both boxes sit on the
 * stack and block in exec until the host answers.
 */
#include "views/resume_box.h"

#include <QDate>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

QString scoresLine(const Scores::State& scores) {
    QStringList teams;
    // Slots count from 1 and texts from 0: slot 1 reads texts[0].
    for (int slot = 1; slot <= Scores::Teams; ++slot)
        teams << Scores::teamName(slot) + QLatin1Char(' ') + scores.texts[slot - 1];
    return teams.join(QStringLiteral(", "));
}

// "21:43", or "17/12 21:43" on another day.
QString keptAt(const QDateTime& kept) {
    // The calendar day decides, not the hours passed: a state kept at 23:50 and offered at 00:10
    // already shows its date.
    return kept.toString(kept.date() == QDate::currentDate() ? QStringLiteral("HH:mm")
                                                             : QStringLiteral("dd/MM HH:mm"));
}

} // namespace

bool askToResume(QWidget* window, const Contest::State& last, const ResumeNotes& notes) {
    QString text =
        (notes.closed
             ? QStringLiteral("O concurso foi fechado antes do fim. Continuar de onde parou?\n\n")
             : QStringLiteral("O concurso anterior não terminou normalmente. Retomar o "
                              "concurso?\n\n")) +
        scoresLine(last.scores);
    // The notes are tested independently, so several paragraphs can follow one another. arg works
    // on its own literal before that joins text, so a "%1" inside a score text is left as it is.
    if (notes.partLost)
        text += QStringLiteral("\n\nUma parte do diário do concurso não pôde ser lida: este é o "
                               "último estado que se leu inteiro, guardado às %1.")
                    .arg(keptAt(notes.kept));
    if (notes.behind)
        text += QStringLiteral("\n\nEste é o estado guardado às %1: o que veio depois não pôde "
                               "ser guardado.")
                    .arg(keptAt(notes.kept));
    if (notes.foundElsewhere)
        text += QStringLiteral("\n\nEncontrado no diário de outra pasta com os mesmos bancos, "
                               "guardado às %1.")
                    .arg(keptAt(notes.kept));
    if (notes.banksChanged)
        text += QStringLiteral("\n\nOs bancos mudaram desde então: retomar traz de volta os "
                               "pontos e as perguntas jogadas.");
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zendrilo"), text, QMessageBox::NoButton,
                    window);
    box.setObjectName(QStringLiteral("retomar"));
    QPushButton* retake =
        box.addButton(notes.closed ? QStringLiteral("Continuar") : QStringLiteral("Retomar"),
                      QMessageBox::AcceptRole);
    retake->setObjectName(QStringLiteral("retomarSim"));
    QPushButton* anew = box.addButton(QStringLiteral("Começar de novo"), QMessageBox::RejectRole);
    anew->setObjectName(QStringLiteral("retomarNao"));
    box.setDefaultButton(retake);
    // Dismissing the box loses nothing: the contest is resumed.
    box.setEscapeButton(retake);
    box.exec();
    // Tested against anew rather than retake, so that whatever is not a plain "Começar de novo"
    // resumes the contest.
    return box.clickedButton() != anew;
}

void tellAlreadyOpen(QWidget* window) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Zendrilo"),
                    QStringLiteral("Este concurso já está aberto em outro Zendrilo."),
                    QMessageBox::Ok, window);
    box.setObjectName(QStringLiteral("jaAberto"));
    box.exec();
}
