/*
 * Extends the stacked widget with lookup by object name, searching the pages in their stored
 * order.
 */
#include "toolkit/page_book.h"

PageBook::PageBook(QWidget* parent, const QString& name) : QStackedWidget(parent) {
    setObjectName(name);
}

void PageBook::addPage(QWidget* page) {
    addWidget(page);
}

void PageBook::activate(const QString& name) {
    for (int i = 0; i < count(); ++i) {
        // Ignoring case, "intro" and "Intro" reach the same page.
        if (widget(i)->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            if (i != currentIndex())
                setCurrentIndex(i);
            return;
        }
    }
}

QString PageBook::currentName() const {
    const QWidget* page = currentWidget();
    // An empty book has no current widget, which gives an empty name.
    return page ? page->objectName() : QString();
}
