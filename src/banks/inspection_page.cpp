#include "banks/inspection_page.h"

#include "banks/banks.h"
#include "shell/contest.h"
#include "toolkit/accessibility.h"
#include "toolkit/buttons.h"
#include "toolkit/edit_box.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/page_book.h"
#include "toolkit/picture.h"

namespace {

TextBox* makeHolder(QWidget* page, const char* name, const QRect& geometry) {
    auto* holder = new TextBox(page, QString::fromLatin1(name));
    holder->setAccessibleName(QStringLiteral("Banco %1.txt").arg(QLatin1String(name)));
    holder->setGeometry(geometry);
    holder->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    holder->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap between words only: breaking a word longer than the width takes time that
    // grows with the square of the line, a minute for a 1 MiB line without spaces.
    holder->setWordWrapMode(QTextOption::WordWrap);
    holder->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    holder->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return holder;
}

Picture* makeStockPicture(QWidget* page, const char* name, int x, int y) {
    auto* picture = new Picture(page, QString::fromLatin1(name));
    picture->loadEmbedded(QStringLiteral(":/assets/%1.jpg").arg(QLatin1String(name)));
    picture->move(x, y);
    setDecorative(picture); // a source to copy from, never clicked
    return picture;
}

} // namespace

InspectionPage::InspectionPage(QWidget* parent, Banks& banks) : QWidget(parent), m_banks(banks) {
    setObjectName(QStringLiteral("lixo"));
    // Stored order: the later holders lie over the earlier ones.
    bqfase1 = makeHolder(this, "bqfase1", {8, 8, 777, 89});
    bqfase4 = makeHolder(this, "bqfase4", {16, 24, 638, 89});
    bqfase3 = makeHolder(this, "bqfase3", {24, 40, 745, 89});
    bqfase2 = makeHolder(this, "bqfase2", {5, 96, 777, 89});

    Button1 = new PushButton(this, QStringLiteral("Button1"), QStringLiteral("OK"));
    Button1->setGeometry(640, 288, 75, 65);
    connect(Button1, &PushButton::clicked, this, guarded([this] { Button1Click(); }));

    m_stock.bineutro = makeStockPicture(this, "bineutro", 80, 256);
    m_stock.bicinza = makeStockPicture(this, "bicinza", 88, 264);
    m_stock.biamarelo = makeStockPicture(this, "biamarelo", 96, 272);
    m_stock.bpneutro = makeStockPicture(this, "bpneutro", 464, 256);
    m_stock.bpcinza = makeStockPicture(this, "bpcinza", 472, 264);

    connect(&m_fill, &QTimer::timeout, this, guarded([this] {
        if (!m_banks.fillHolders(4))
            m_fill.stop();
    }));
}

void InspectionPage::Button1Click() {
    if (m_contest)
        m_contest->pages.activate(QStringLiteral("menu"));
}

void InspectionPage::showEvent(QShowEvent* event) {
    // The holders get their face and their banks when the page is first shown, so that
    // neither costs anything at start-up.
    if (!m_banks.holdersAttached()) {
        for (TextBox* holder : {bqfase1, bqfase2, bqfase3, bqfase4})
            holder->setFont(pixelFont(QStringLiteral("Times New Roman"), 7));
        m_banks.attachHolders({bqfase1, bqfase2, bqfase3, bqfase4});
        m_fill.start(0);
    }
    QWidget::showEvent(event);
}
