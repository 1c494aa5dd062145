/*
 * Puts the state of a bank file and the checker's findings into the words that the forms show in
 * red beside their fields. The forms create their labels once and refill them on each refresh; a
 * label given empty text is hidden.
 */
#include "editor/notices.h"

#include "banks/bank_layout.h"
#include "banks/contest_document.h"

#include <QLabel>

QString bankNotice(const BankDocument& bank) {
    if (bank.problem().isEmpty())
        return {};
    return BankLayout::fileName(bank.bank()) + QStringLiteral(": ") + bank.problem() +
           (bank.editable() ? QStringLiteral(" (o banco começa vazio)")
                            : QStringLiteral(" (o editor não grava este arquivo)"));
}

QLabel* newWarningLabel(QWidget* parent, const QString& id) {
    auto* label = new QLabel(parent);
    label->setObjectName(id);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #A00000"));
    label->hide();
    return label;
}

void showWarning(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

QString fieldChecks(const QList<Problem>& problems, const BankDocument& bank, int k,
                    const QString& extra) {
    QStringList out;
    // A form passes the problems of its whole record, and each field keeps its own: a problem
    // numbered 6 belongs to the field whose k is 5.
    for (const Problem& problem : problems)
        if (problem.line - 1 == k) // the checker numbers lines from 1
            out << problem.message;
    if (auto longLine = longLineMessage(bank.line(k)))
        out << *longLine;
    if (!extra.isEmpty())
        out << extra;
    return out.join(u'\n');
}
