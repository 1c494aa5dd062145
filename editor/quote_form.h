#pragma once

#include <QString>
#include <QWidget>

class ContestDocument;
class LineField;
class QButtonGroup;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QuoteListModel;

// The quotes of phase III: the list, one quote's text and its author, one of the two names
// the phase knows.
class QuoteForm : public QWidget {
    Q_OBJECT
public:
    QuoteForm(QWidget* parent, ContestDocument& contest);

    int quoteNo() const { return m_n; }
    void showQuote(int n);
    // Shows the document's lines again; `listChanged` when quotes came or went.
    void refresh(bool listChanged = false);

signals:
    void lineEdited(int bank, int line, const QString& text);
    void quoteAdded();
    void quoteRemoved(int n);

private:
    ContestDocument& m_contest;
    int m_n = 0; // 0: none on show
    QLabel* m_banner;
    QuoteListModel* m_model;
    QListView* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
    QLabel* m_title;
    LineField* m_text;
    QRadioButton* m_tolvask;
    QRadioButton* m_brenmyr;
    QButtonGroup* m_authors;
    QLabel* m_authorWarning;
};
