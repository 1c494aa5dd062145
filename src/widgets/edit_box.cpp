#include "widgets/edit_box.h"

#include <QTextBlock>

EditBox::EditBox(QWidget* parent, const QString& name, const QString& text) : QLineEdit(parent) {
    setObjectName(name);
    setText(text);
}

TextBox::TextBox(QWidget* parent, const QString& name) : QPlainTextEdit(parent) {
    setObjectName(name);
}

int TextBox::lineCount() const {
    return document()->blockCount();
}

QString TextBox::line(int k) const {
    if (k < 0)
        return {};
    const QTextBlock block = document()->findBlockByNumber(k);
    return block.isValid() ? block.text() : QString();
}
