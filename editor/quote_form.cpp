/*
 * Edits the quotes of a bank: a list chooses one, and the fields below show its text and author.
 * Edits, additions and removals leave as signals, and the form never changes the document itself.
 * refresh() then reads the document back, and must be told when quotes were added or removed so
 * that the list is reloaded. The list's current row and m_n follow each other: a new row calls
 * showQuote(), and refresh() moves the row to match m_n.
 */
#include "editor/quote_form.h"

#include "banks/bank_check.h"
#include "banks/bank_layout.h"
#include "banks/contest_document.h"
#include "banks/contest_setup.h"
#include "editor/line_field.h"
#include "editor/notices.h"
#include "editor/quote_list_model.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace BankLayout;

QuoteForm::QuoteForm(QWidget* parent, ContestDocument& contest)
    : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("fase3"));
    m_banner = newWarningLabel(this, QStringLiteral("fase3Problema"));

    // The model keeps a pointer to this bank, so the contest must keep the same object in place
    // for as long as the form lives.
    m_model = new QuoteListModel(this, contest.bank(QuoteBank));
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("citacoes"));
    m_list->setAccessibleName(QStringLiteral("Citações"));
    m_list->setUniformItemSizes(true); // no need to measure every quote of a large bank
    m_list->setModel(m_model);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // refresh() also moves the current row, which comes back here; comparing with m_n
                // stops it from starting a second refresh. An invalid index, with no row current,
                // changes nothing.
                if (index.isValid() && index.row() + 1 != m_n)
                    showQuote(index.row() + 1);
            });
    m_add = new QPushButton(QStringLiteral("Nova citação"), this);
    m_add->setObjectName(QStringLiteral("novaCitacao"));
    connect(m_add, &QPushButton::clicked, this, &QuoteForm::quoteAdded);
    m_remove = new QPushButton(QStringLiteral("Remover citação"), this);
    m_remove->setObjectName(QStringLiteral("removerCitacao"));
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (m_n > 0)
            emit quoteRemoved(m_n);
    });

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("tituloCitacao"));
    m_text = new LineField(this, QStringLiteral("citacao"), QStringLiteral("Texto da citação"));
    connect(m_text, &LineField::edited, this,
            [this](const QString& text) { emit lineEdited(QuoteBank, quoteLine(m_n), text); });
    auto* authors = new QGroupBox(QStringLiteral("Autor"), this);
    authors->setObjectName(QStringLiteral("autor"));
    m_tolvask = new QRadioButton(Tolvask, authors);
    m_tolvask->setObjectName(QStringLiteral("autorTolvask"));
    m_brenmyr = new QRadioButton(Brenmyr, authors);
    m_brenmyr->setObjectName(QStringLiteral("autorBrenmyr"));
    m_authors = new QButtonGroup(this);
    m_authors->setObjectName(QStringLiteral("autores"));
    m_authors->addButton(m_tolvask);
    m_authors->addButton(m_brenmyr);
    // The button's text is itself the line written to the bank, so it must be the author's exact
    // name. refresh() sets both texts from the contest's setup and compares the bank's line with
    // the same names.
    for (QRadioButton* author : {m_tolvask, m_brenmyr})
        connect(author, &QRadioButton::clicked, this,
                [this, author] { emit lineEdited(QuoteBank, authorLine(m_n), author->text()); });
    m_authorWarning = newWarningLabel(authors, QStringLiteral("autorAviso"));
    auto* authorLayout = new QVBoxLayout(authors);
    authorLayout->addWidget(m_tolvask);
    authorLayout->addWidget(m_brenmyr);
    authorLayout->addWidget(m_authorWarning);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_banner);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    layout->addWidget(authors);
    // Quotes count from 1, and 0 stands for an empty bank. This also runs the first refresh(), so
    // it comes after all the widgets are made.
    showQuote(QuoteListModel::quoteCount(contest.bank(QuoteBank)) > 0 ? 1 : 0);
}

void QuoteForm::showQuote(int n) {
    m_n = n;
    refresh();
}

void QuoteForm::refresh(bool listChanged) {
    const BankDocument& bank = m_contest.bank(QuoteBank);
    const int count = QuoteListModel::quoteCount(bank);
    // The reload comes before the row is set below, because a model reset drops the view's current
    // row.
    if (listChanged)
        m_model->reload();
    // Removing the last of 5 quotes while it is shown moves to quote 4; with none left, m_n
    // becomes 0. It never rises here, so after a first quote is added to an empty list,
    // showQuote() has to choose it.
    m_n = std::min(m_n, count);
    showWarning(m_banner, bankNotice(bank));
    const bool shown = bank.editable() && m_n > 0;
    m_add->setEnabled(bank.editable());
    m_remove->setEnabled(shown);
    m_text->setEnabled(shown);
    m_tolvask->setEnabled(shown);
    m_brenmyr->setEnabled(shown);

    if (m_n > 0 && m_list->currentIndex().row() != m_n - 1)
        m_list->setCurrentIndex(m_model->index(m_n - 1));
    // The list shows the start of the text and the author, so an edit to either means its row must
    // be drawn again.
    if (m_n > 0)
        m_model->quoteChanged(m_n);
    m_title->setText(m_n > 0 ? QStringLiteral("Citação %1 de %2").arg(m_n).arg(count)
                             : QStringLiteral("Nenhuma citação"));
    // With no quote on show, quote 1's lines are asked for just to keep the line number valid;
    // each use of the record below tests m_n first.
    const QStringList record = bank.lines(quoteLine(std::max(m_n, 1)), QuoteLines);
    const QList<Problem> problems = m_n > 0 ? quoteProblems(m_n, record) : QList<Problem>();
    m_text->showLine(m_n > 0 ? record[0] : QString());
    m_text->setProblems(m_n > 0 ? fieldChecks(problems, bank, quoteLine(m_n)) : QString());
    // Both buttons must be able to end up clear, when there is no quote or its author is neither
    // name, and an exclusive group would keep one checked.
    m_authors->setExclusive(false);
    // The contest's own two authors.
    const auto& names = ContestSetup::current().authors;
    m_tolvask->setText(names[0]);
    m_brenmyr->setText(names[1]);
    m_tolvask->setChecked(m_n > 0 && record[1] == names[0]);
    m_brenmyr->setChecked(m_n > 0 && record[1] == names[1]);
    m_authors->setExclusive(true);
    showWarning(m_authorWarning,
                m_n > 0 ? fieldChecks(problems, bank, authorLine(m_n)) : QString());
}
