#include "widgets/accessibility.h"

#include "widgets/buttons.h"
#include "widgets/cell.h"
#include "widgets/edit_box.h"
#include "widgets/hot_spot.h"
#include "widgets/label.h"
#include "widgets/picture.h"
#include "widgets/shape.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QTextBlock>
#include <QTextCursor>

namespace zw {

namespace {

const char* const decorativeProperty = "zendriloDecorative";

// The action a double click is, where a widget's click does something else.
const QString doubleClickAction = QStringLiteral("doubleClick");

// Any widget of the program: nothing when the host cannot see it, and the widgets that only
// decorate are left out of its children.
class ShownWidget : public QAccessibleWidget {
public:
    ShownWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (!widget()->isVisible())
            s.invisible = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (!widget()->isVisible())
            return {};
        return shownText(t);
    }

    int childCount() const override { return static_cast<int>(shownChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = shownChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

    // A label or picture a click acts on is pressed as the click presses it: its press action
    // is the click (the double click, where only that acts), and a widget whose click and double
    // click both act has the double click as an action of its own.
    QStringList actionNames() const override {
        QStringList names;
        if (takesClick(widget()) || takesDoubleClick(widget()))
            names << pressAction();
        if (takesClick(widget()) && takesDoubleClick(widget()))
            names << doubleClickAction;
        if (names.isEmpty())
            return QAccessibleWidget::actionNames();
        return names;
    }

    QString localizedActionName(const QString& action) const override {
        if (action == doubleClickAction)
            return QStringLiteral("clique duplo");
        return QAccessibleWidget::localizedActionName(action);
    }

    QString localizedActionDescription(const QString& action) const override {
        if (!widget()->isVisible())
            return {};
        if (action == pressAction())
            return hostAction(widget());
        return QAccessibleWidget::localizedActionDescription(action);
    }

    void doAction(const QString& action) override {
        if (!takesClick(widget()) && !takesDoubleClick(widget())) {
            QAccessibleWidget::doAction(action);
        } else if (action == pressAction()) {
            if (takesClick(widget()))
                pressClick(widget());
            else
                pressDoubleClick(widget());
        } else if (action == doubleClickAction) {
            pressDoubleClick(widget());
        }
    }

protected:
    virtual QString shownText(QAccessible::Text t) const {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        // What a click on it does, where its page has not said more.
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return hostAction(widget());
        return QAccessibleWidget::text(t);
    }

private:
    QList<QWidget*> shownChildren() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(object);
            if (w && !w->isWindow() && !isDecorative(w))
                children.append(w);
        }
        return children;
    }
};

// A label, read by what it shows. A puzzle cell shows its letter only once it is uncovered:
// a covered letter is white on white.
class LabelWidget : public ShownWidget {
public:
    explicit LabelWidget(Label* label) : ShownWidget(label, QAccessible::StaticText) {}

protected:
    QString shownText(QAccessible::Text t) const override {
        const auto* label = static_cast<const Label*>(widget());
        if (t != QAccessible::Name)
            return ShownWidget::shownText(t);
        if (!label->accessibleName().isEmpty())
            return label->accessibleName();
        if (const auto* cell = qobject_cast<const Cell*>(label))
            return cellName(*cell);
        return label->text();
    }

private:
    static QString cellName(const Cell& cell) {
        if (cell.backgroundColor() != QColor(Qt::white))
            return {}; // outside the words: nothing to read
        if (cell.textColor() == QColor(Qt::white))
            return QStringLiteral("coberta");
        return cell.text();
    }
};

// A picture or hot spot, read by the name its page gives it; a button when a click acts on it.
class PictureWidget : public ShownWidget {
public:
    explicit PictureWidget(Picture* picture) : ShownWidget(picture, QAccessible::Graphic) {}

    QAccessible::Role role() const override {
        return static_cast<const Picture*>(widget())->takesClicks() ? QAccessible::Button
                                                                    : QAccessible::Graphic;
    }
};

// A button without a text is read by its name, one with a text by its text.
class ButtonWidget : public ShownWidget {
public:
    explicit ButtonWidget(QAbstractButton* button) : ShownWidget(button, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isVisible())
            static_cast<QAbstractButton*>(widget())->click();
    }

protected:
    QString shownText(QAccessible::Text t) const override {
        const auto* button = static_cast<const QAbstractButton*>(widget());
        if (t == QAccessible::Name && button->accessibleName().isEmpty())
            return button->text();
        return ShownWidget::shownText(t);
    }
};

// An edit box or text box: its name says what it is for, its value and text are what it holds.
class TextWidget : public ShownWidget, public QAccessibleTextInterface {
public:
    explicit TextWidget(QWidget* box) : ShownWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return ShownWidget::interface_cast(t);
    }

    // The box's own scroll bars and viewport are no part of what it reads.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QAccessible::State state() const override {
        QAccessible::State s = ShownWidget::state();
        s.editable = !readOnly();
        s.readOnly = readOnly();
        s.multiLine = qobject_cast<const QPlainTextEdit*>(widget()) != nullptr;
        return s;
    }

    // Text interface, on the text the host can see.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override {
        if (!widget()->isVisible())
            return 0;
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget()))
            return edit->cursorPosition();
        return static_cast<const QPlainTextEdit*>(widget())->textCursor().position();
    }
    void setCursorPosition(int position) override {
        if (auto* edit = qobject_cast<QLineEdit*>(widget())) {
            edit->setCursorPosition(position);
            return;
        }
        auto* box = static_cast<QPlainTextEdit*>(widget());
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(position);
        box->setTextCursor(cursor);
    }
    QString text(int startOffset, int endOffset) const override {
        return content().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(content().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    using ShownWidget::text;

protected:
    QString shownText(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return allText();
        return ShownWidget::shownText(t);
    }

private:
    bool readOnly() const {
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget()))
            return edit->isReadOnly();
        return static_cast<const QPlainTextEdit*>(widget())->isReadOnly();
    }
    QString allText() const {
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget()))
            return edit->text();
        return static_cast<const QPlainTextEdit*>(widget())->toPlainText();
    }
    QString content() const { return widget()->isVisible() ? allText() : QString(); }
};

QAccessibleInterface* interfaceFor(const QString& key, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->isWindow())
        return nullptr;
    // Asked once per class on the way up; the program's own classes answer at the first.
    if (key != QLatin1String(object->metaObject()->className()) && key != u"QWidget" &&
        key != u"QFrame")
        return nullptr;
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        // A text box's scroll bars and viewport: no part of what it reads.
        if (qobject_cast<PlainTextEdit*>(above))
            return new ShownWidget(widget, QAccessible::Client);
    }
    if (auto* label = qobject_cast<Label*>(widget))
        return new LabelWidget(label);
    if (auto* picture = qobject_cast<Picture*>(widget))
        return new PictureWidget(picture);
    if (auto* button = qobject_cast<PushButton*>(widget))
        return new ButtonWidget(button);
    if (auto* button = qobject_cast<ToolButton*>(widget))
        return new ButtonWidget(button);
    if (qobject_cast<LineEdit*>(widget) || qobject_cast<PlainTextEdit*>(widget))
        return new TextWidget(widget);
    if (qobject_cast<Shape*>(widget))
        return new ShownWidget(widget, QAccessible::Graphic);
    // Pages, panels and the tabs' pages: plain widgets that hold others.
    if (key == u"QWidget" || key == u"QFrame")
        return new ShownWidget(widget, QAccessible::Client);
    return nullptr;
}

// What a change event tells a screen reader about a widget: its text, name or value.
bool tellsContents(QAccessible::Event type) {
    switch (type) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::ValueChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return true;
    default:
        return false;
    }
}

// A change event carries the new text itself (the whole bank a bank view is loaded with, at
// start): the changes of a widget the host cannot see are not passed on.
void passOnShown(QAccessibleEvent* event) {
    const auto* widget = qobject_cast<const QWidget*>(event->object());
    if (widget && tellsContents(event->type()) && !widget->isVisible())
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passOnShown);
}

} // namespace

void installAccessibleInterfaces() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(interfaceFor);
    QAccessible::installUpdateHandler(passOnShown);
}

void setDecorative(QWidget* widget) {
    widget->setProperty(decorativeProperty, true);
}

bool isDecorative(const QWidget* widget) {
    return widget->property(decorativeProperty).toBool();
}

} // namespace zw
