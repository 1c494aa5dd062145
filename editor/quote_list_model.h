#pragma once

#include <QAbstractListModel>

class BankDocument;

// The quotes of bank 3 as a list, each read from the bank only when the list shows it, so that
// a bank of any size lists at once.
class QuoteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    QuoteListModel(QObject* parent, const BankDocument& bank);

    static int quoteCount(const BankDocument& bank);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The bank changed under the list.
    void reload();
    void quoteChanged(int n);

private:
    const BankDocument* m_bank;
};
