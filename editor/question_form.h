#pragma once

#include "editor/preview_models.h"

#include <QString>
#include <QWidget>
#include <array>
#include <vector>

class ContestDocument;
class LineField;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QuestionRound;

// Whether a question's text fits its card on the question page, in the page's font; the
// checks' words when it does not.
QString cardFitProblem(const QString& question);

// The questions of phase I (bank 1) or phase II (bank 2): the board's tiles, by category and
// points, choose one; its text, its four answers and the right one; the question page as the
// room will see it.
class QuestionForm : public QWidget {
    Q_OBJECT
public:
    QuestionForm(QWidget* parent, ContestDocument& contest, int bank);

    int bank() const { return m_bank; }
    int questionNo() const { return m_n; }
    // Shows question n (counted as the board counts them).
    void showQuestion(int n);
    // Shows the document's lines again, with their checks.
    void refresh();
    // Puts the keyboard in the question's text.
    void focusText();

signals:
    void lineEdited(int bank, int line, const QString& text);

private:
    void showPreview(const QStringList& record);

    ContestDocument& m_contest;
    int m_bank;
    int m_n = 1;
    QLabel* m_banner;
    std::vector<QPushButton*> m_tiles;
    QLabel* m_title;
    LineField* m_text;
    std::array<LineField*, 4> m_answers{};
    std::array<QRadioButton*, 4> m_rights{};
    QButtonGroup* m_rightGroup;
    QLabel* m_keyWarning;
    PreviewModels m_models;
    QuestionRound* m_round;
};
