/*
 * Presents the quotes straight from the bank, keeping no copy, so the list is right only if
 * reload() or quoteChanged() follows each change to the bank.
 */
#include "editor/quote_list_model.h"

#include "banks/bank_layout.h"
#include "banks/contest_document.h"

QuoteListModel::QuoteListModel(QObject* parent, const BankDocument& bank)
    : QAbstractListModel(parent), m_bank(&bank) {
    setObjectName(QStringLiteral("listaCitacoes"));
}

int QuoteListModel::quoteCount(const BankDocument& bank) {
    // A last quote without its author line is a quote too.
    return bank.lineCount() / BankLayout::QuoteLines;
}

int QuoteListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : quoteCount(*m_bank);
}

QVariant QuoteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const int n = index.row() + 1;
    const QString quote = m_bank->line(BankLayout::quoteLine(n));
    if (role == Qt::ToolTipRole)
        return quote;
    constexpr int shown = 70;
    // The last three values go in with one call, so a "%3" typed inside a quote is not taken for a
    // place to fill. A quote of 71 characters shows 70 and an ellipsis.
    return QStringLiteral("%1. %2%3 (%4)")
        .arg(n)
        .arg(quote.left(shown), quote.size() > shown ? QStringLiteral("…") : QString(),
             m_bank->line(BankLayout::authorLine(n)));
}

void QuoteListModel::reload() {
    // With no rows stored there is nothing to rebuild: the reset alone makes the views ask for the
    // count and texts again.
    beginResetModel();
    endResetModel();
}

void QuoteListModel::quoteChanged(int n) {
    emit dataChanged(index(n - 1), index(n - 1));
}
