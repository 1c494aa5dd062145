#pragma once

#include <QTimer>
#include <QWidget>
#include <array>

class Banks;
class Picture;
class PushButton;
class TextBox;
struct Contest;

// The pictures the question page and the boards copy from.
struct PictureStock {
    Picture* bineutro = nullptr;
    Picture* bicinza = nullptr;
    Picture* biamarelo = nullptr;
    Picture* bpneutro = nullptr;
    Picture* bpcinza = nullptr;
};

// Page "lixo": the four banks as loaded, editable, and the picture stock.
class InspectionPage : public QWidget {
    Q_OBJECT
public:
    InspectionPage(QWidget* parent, Banks& banks);

    // The page book is built after this page, which holds the stock every page copies from.
    void setContest(Contest* contest) { m_contest = contest; }
    const PictureStock& stock() const { return m_stock; }

    TextBox* bqfase1;
    TextBox* bqfase2;
    TextBox* bqfase3;
    TextBox* bqfase4;
    PushButton* Button1;

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Banks& m_banks;
    Contest* m_contest = nullptr;
    PictureStock m_stock;
    // Moves the rest of a large bank into its holder a few milliseconds at a time.
    QTimer m_fill;
};
