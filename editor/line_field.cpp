/*
 * An input box for one line of a bank, with a warning below it. Typing passes RefusingValidator
 * first; what it accepts goes out as edited(), and the field itself writes nothing to the
 * document. Text from the document comes in through showLine(), which does not emit edited(). The
 * warning joins the last refusal with the problems set from outside.
 */
#include "editor/line_field.h"
#include "editor/notices.h"

#include "banks/bank_layout.h"
#include "banks/contest_document.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>
#include <functional>

namespace {

// Refuses a text the line cannot hold and says why.
class RefusingValidator : public QValidator {
public:
    RefusingValidator(QObject* parent, LineField::Kind kind,
                      std::function<void(const QString&)> refused)
        : QValidator(parent), m_kind(kind), m_refused(std::move(refused)) {}

    State validate(QString& input, int&) const override {
        std::optional<QString> reason = lineRefusal(input);
        // Only a word field refuses the end mark; it is looked for once the general check has
        // passed.
        if (!reason && m_kind == LineField::Kind::Word && input.contains(BankLayout::EndMark))
            reason = QStringLiteral("o \"-\" é a marca de fim da palavra: a grade para nele");
        if (reason) {
            // Invalid makes QLineEdit drop the keystroke or paste and keep its old text, so
            // without this call the author would not learn why nothing happened.
            m_refused(*reason);
            return Invalid;
        }
        return Acceptable;
    }

private:
    LineField::Kind m_kind;
    std::function<void(const QString&)> m_refused;
};

} // namespace

LineField::LineField(QWidget* parent, const QString& id, const QString& accessibleName, Kind kind)
    : QWidget(parent), m_kind(kind) {
    setObjectName(id + QStringLiteral("Campo"));
    m_box = new QLineEdit(this);
    m_box->setObjectName(id);
    m_box->setAccessibleName(accessibleName);
    // 16,777,216 characters; QLineEdit's default of 32,767 would cut longer lines short.
    m_box->setMaxLength(1 << 24);
    m_box->setValidator(new RefusingValidator(m_box, kind, [this](const QString& reason) {
        m_refusal = QStringLiteral("Recusado: ") + reason;
        updateWarning();
    }));
    // Undo and redo belong to the window's history of edits, not to the box's own.
    m_box->installEventFilter(this);
    m_warning = newWarningLabel(this, id + QStringLiteral("Aviso"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_box);
    layout->addWidget(m_warning);

    connect(m_box, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A refused input does not emit textEdited, so the refusal stays on show until the next
        // accepted change.
        m_refusal.clear();
        updateWarning();
        // A word field shows only the word, so it is turned back into the bank's line before it
        // leaves.
        emit edited(m_kind == Kind::Word ? wordLineFor(text) : text);
    });
}

bool LineField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QLineEdit would claim these keys for its own history. Returning true keeps the event
        // from it, and the ignored event lets the window's shortcut act.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore(); // left to the window's shortcuts
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LineField::showLine(const QString& line) {
    const QString text = m_kind == Kind::Word ? wordOf(line) : line;
    // setText() moves the cursor to the end, so an equal text is left alone; otherwise an edit
    // shown again would disturb typing in mid-line.
    if (m_box->text() != text) {
        m_refusal.clear();
        m_box->setText(text);
    }
}

void LineField::setProblems(const QString& problems) {
    m_problems = problems;
    updateWarning();
}

void LineField::updateWarning() {
    QStringList parts;
    if (!m_refusal.isEmpty())
        parts << m_refusal;
    if (!m_problems.isEmpty())
        parts << m_problems;
    showWarning(m_warning, parts.join(u'\n'));
    m_box->setToolTip(m_warning->text());
}
