#include "widgets/page_book.h"

PageBook::PageBook(QWidget* parent, const QString& name) : QStackedWidget(parent) {
    setObjectName(name);
}

QString PageBook::currentName() const {
    const QWidget* page = currentWidget();
    return page ? page->objectName() : QString();
}
