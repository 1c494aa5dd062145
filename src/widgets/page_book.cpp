#include "widgets/page_book.h"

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

PageBook::PageBook(QWidget* parent, const QString& name) : QStackedWidget(parent) {
    setObjectName(name);
}

void PageBook::addPage(QWidget* page) {
    addWidget(page);
    if (auto* built = qobject_cast<Page*>(page))
        m_pages.push_back(built);
}

QString PageBook::currentName() const {
    const QWidget* page = currentWidget();
    return page ? page->objectName() : QString();
}

void PageBook::buildAll() {
    for (Page* page : m_pages)
        page->ensureBuilt();
}

bool PageBook::allBuilt() const {
    return std::all_of(m_pages.begin(), m_pages.end(), [](const Page* p) { return p->isBuilt(); });
}

} // namespace zw
