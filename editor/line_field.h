#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

// One line of a bank as an edit box, with what the checks say of it beside it. A character the
// line cannot hold is refused as it is typed (or pasted), and the reason is shown.
class LineField : public QWidget {
    Q_OBJECT
public:
    enum class Kind {
        Text, // the line as it is
        Word, // a puzzle word: the letters before the end mark, which the field cannot hold
    };

    // id names the edit box (its objectName); its warning is id + "Aviso".
    LineField(QWidget* parent, const QString& id, const QString& accessibleName,
              Kind kind = Kind::Text);

    QLineEdit* box() const { return m_box; }
    QLabel* warning() const { return m_warning; }

    // Shows the line's text, leaving the box alone when it already shows it (so typing keeps
    // its place).
    void showLine(const QString& line);
    // The checks' words for the line; empty for none. A refusal shown stays until the next
    // accepted edit.
    void setProblems(const QString& problems);

signals:
    // The author changed the box: the line's new text.
    void edited(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateWarning();

    Kind m_kind;
    QLineEdit* m_box;
    QLabel* m_warning;
    QString m_problems;
    QString m_refusal;
};
