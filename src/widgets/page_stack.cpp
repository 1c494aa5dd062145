#include "widgets/page_stack.h"

#include <algorithm>

namespace zw {

Page::Page(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
}

void Page::ensureBuilt() {
    if (m_built)
        return;
    m_built = true;
    build();
    if (m_stale) {
        m_stale = false;
        refresh();
    }
    // Widgets made under a page already on show wait for an explicit show, as Qt has it;
    // those the page hid itself stay hidden.
    if (isVisible())
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
}

void Page::modelChanged() {
    if (m_built)
        refresh();
    else
        m_stale = true;
}

void Page::showEvent(QShowEvent* event) {
    ensureBuilt();
    QWidget::showEvent(event);
}

PageStack::PageStack(QWidget* parent, const QString& name) : QStackedWidget(parent) {
    setObjectName(name);
}

std::vector<Page*> PageStack::pages() const {
    std::vector<Page*> pages;
    for (int k = 0; k < count(); ++k)
        if (auto* page = qobject_cast<Page*>(widget(k)))
            pages.push_back(page);
    return pages;
}

QString PageStack::currentName() const {
    const QWidget* page = currentWidget();
    return page ? page->objectName() : QString();
}

void PageStack::buildAll() {
    for (Page* page : pages())
        page->ensureBuilt();
}

bool PageStack::allBuilt() const {
    const std::vector<Page*> all = pages();
    return std::all_of(all.begin(), all.end(), [](const Page* p) { return p->isBuilt(); });
}

} // namespace zw
