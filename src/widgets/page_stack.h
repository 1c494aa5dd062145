#pragma once

#include <QStackedWidget>
#include <vector>

namespace zw {

// A page of the stack. Its contents are built when it is first shown or when asked, so that a
// window of many pages pays at start-up for the page on show alone. A page that shows a model
// connects the model's change to modelChanged(): a change before the page is built is shown
// once it is.
class Page : public QWidget {
    Q_OBJECT
public:
    Page(QWidget* parent, const QString& name);

    bool isBuilt() const { return m_built; }
    // Builds the contents now, if they are not yet; on show, they show at once.
    void ensureBuilt();

protected:
    // Creates the page's widgets and connects them.
    virtual void build() = 0;
    // Shows the model as it is now; called on every change once the page is built.
    virtual void refresh() {}
    void modelChanged();

    void showEvent(QShowEvent* event) override;

private:
    bool m_built = false;
    bool m_stale = false;
};

// Pages shown one at a time, each named by its objectName(). A Page added is built by
// buildAll() if not before; any other widget is a page as it is.
class PageStack : public QStackedWidget {
    Q_OBJECT
public:
    PageStack(QWidget* parent, const QString& name);

    QString currentName() const;

    // Builds every page not yet built, in the stack's order.
    void buildAll();
    bool allBuilt() const;

private:
    std::vector<Page*> pages() const;
};

} // namespace zw
