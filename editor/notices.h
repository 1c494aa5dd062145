#pragma once

#include "banks/bank_check.h"

#include <QString>

class BankDocument;
class QLabel;
class QWidget;

// What the editor says of a bank file it could not open as it is: missing (it starts empty)
// or refused by the program (it is never written); "" for a bank opened.
QString bankNotice(const BankDocument& bank);

// A label for the checks' words beside a field, hidden while it has none.
QLabel* newWarningLabel(QWidget* parent, const QString& id);
void showWarning(QLabel* label, const QString& text);

// The checks' words for line k of the bank: the checker's problems on that line, what it says
// of a line longer than the phases read, and `extra`.
QString fieldChecks(const QList<Problem>& problems, const BankDocument& bank, int k,
                    const QString& extra = {});
