#pragma once

#include <QStackedWidget>

// Pages shown one at a time and chosen by name.
class PageBook : public QStackedWidget {
    Q_OBJECT
public:
    PageBook(QWidget* parent, const QString& name);

    // The page's name is its objectName().
    void addPage(QWidget* page);
    // Shows the first page whose name matches, case aside; an unknown name or the page
    // already shown changes nothing.
    void activate(const QString& name);
    QString currentName() const;
};
