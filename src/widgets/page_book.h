#pragma once

#include <QStackedWidget>

// Pages shown one at a time, each named by its objectName().
class PageBook : public QStackedWidget {
    Q_OBJECT
public:
    PageBook(QWidget* parent, const QString& name);

    void addPage(QWidget* page) { addWidget(page); }
    // Shows the page; the page already shown changes nothing.
    void showPage(QWidget* page) { setCurrentWidget(page); }
    QString currentName() const;
};
