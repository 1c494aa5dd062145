#pragma once

#include <QWidget>

class Label;
class Picture;
struct Contest;

// Page "menu": the five phases and the way to the inspection page.
class MenuPage : public QWidget {
    Q_OBJECT
public:
    MenuPage(QWidget* parent, Contest& contest);

    Label* Label6;
    Label* Label7;
    Label* Label8;
    Label* Label9;
    Label* Label13;
    Picture* Image11;
    Label* Label1;

    void Image11Click();

private:
    Contest& m_contest;
};

// Page "Intro": the opening artwork; a click opens the menu.
class IntroPage : public QWidget {
    Q_OBJECT
public:
    IntroPage(QWidget* parent, Contest& contest);

    Picture* Image16;

    void Image16Click();

private:
    Contest& m_contest;
};
