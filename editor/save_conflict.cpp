/*
 * Asks the author, in a modal box, what to do about banks that changed on disk, and words the
 * outcome for afterwards. Both functions turn bank numbers into file names through the same list
 * helper and choose singular or plural Portuguese by how many there are. Neither touches the
 * files: the caller acts on the answer and then asks for the sentence that fits it.
 */
#include "editor/save_conflict.h"

#include "banks/bank_layout.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

// Joins file names as a Portuguese sentence does: A, B and C give "A, B e C", and one bank gives
// just its name. The list must hold at least one bank, since takeLast needs an element.
QString names(const QList<int>& banks) {
    QStringList out;
    for (int bank : banks)
        out << BankLayout::fileName(bank);
    if (out.size() == 1)
        return out.front();
    const QString last = out.takeLast();
    return out.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

} // namespace

ConflictAnswer askAboutConflict(QWidget* parent, const QList<int>& banks) {
    const bool one = banks.size() == 1;
    const auto pick = [one](const char* single, const char* plural) {
        return QString::fromUtf8(one ? single : plural);
    };
    // The three-value arg fills the places in one pass, so a percent sign inside a file name is
    // not taken for a place.
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("Zendrilo — editor de concurso"),
        QStringLiteral("%1 %2 por outro programa depois que o editor %3.")
            .arg(names(banks), pick("foi alterado", "foram alterados"), pick("o leu", "os leu")),
        QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("alteradoPorOutro"));
    box.setInformativeText(
        QStringLiteral("Recarregar: lê %1 como %2 agora; as suas alterações %3 se perdem.\n"
                       "Gravar por cima: grava a sua versão; a do outro programa fica em %4.\n"
                       "Cancelar: não grava nada.")
            .arg(pick("o arquivo", "os arquivos"), pick("está", "estão"), pick("nele", "neles"),
                 one ? BankLayout::fileName(banks.front()) + QStringLiteral(".bak")
                     : QStringLiteral("NOME.bak")));
    const auto add = [&box](const QString& text, const char* id, QMessageBox::ButtonRole role) {
        QPushButton* button = box.addButton(text, role);
        button->setObjectName(QString::fromLatin1(id));
        return button;
    };
    QPushButton* reload =
        add(QStringLiteral("Recarregar"), "recarregar", QMessageBox::DestructiveRole);
    QPushButton* overwrite =
        add(QStringLiteral("Gravar por cima"), "gravarPorCima", QMessageBox::AcceptRole);
    QPushButton* cancel = add(QStringLiteral("Cancelar"), "cancelar", QMessageBox::RejectRole);
    // Nothing is lost by a key pressed out of habit.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    // With custom buttons the result of exec does not tell which was chosen, so the clicked button
    // is compared. Escape or closing the window counts as Cancel through the escape button.
    box.exec();
    if (box.clickedButton() == reload)
        return ConflictAnswer::Reload;
    if (box.clickedButton() == overwrite)
        return ConflictAnswer::Overwrite;
    return ConflictAnswer::Cancel;
}

QString conflictOutcome(ConflictAnswer answer, const QList<int>& banks,
                        const QStringList& written) {
    const QString were =
        banks.size() == 1 ? QStringLiteral("foi alterado") : QStringLiteral("foram alterados");
    // Files that did get written are named first; only with none written may the sentence say that
    // nothing was saved.
    if (!written.isEmpty()) {
        const QString saved =
            QStringLiteral("Gravado: %1. ").arg(written.join(QStringLiteral(", ")));
        if (answer == ConflictAnswer::Reload)
            return saved + QStringLiteral("Recarregado: %1.").arg(names(banks));
        return saved +
               QStringLiteral("Não gravado: %1 %2 por outro programa.").arg(names(banks), were);
    }
    if (answer == ConflictAnswer::Reload)
        return QStringLiteral("Recarregado: %1. Nada foi gravado.").arg(names(banks));
    return QStringLiteral("Nada foi gravado: %1 %2 por outro programa.").arg(names(banks), were);
}
