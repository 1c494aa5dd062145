#pragma once

#include <QWidget>

// Page "Intro": the opening artwork; a click opens the menu.
class IntroPage : public QWidget {
    Q_OBJECT
public:
    explicit IntroPage(QWidget* parent);

signals:
    void toMenu();
};
