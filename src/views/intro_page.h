#pragma once

#include "widgets/page_stack.h"

// Page "Intro": the opening artwork; a click opens the menu.
class IntroPage : public zw::Page {
    Q_OBJECT
public:
    explicit IntroPage(QWidget* parent);
    // The embedded picture the page shows.
    static QString artworkPath();

signals:
    void toMenu();

protected:
    void build() override;
};
