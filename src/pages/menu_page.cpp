/*
 * Builds the menu from a table of phases, one clickable label each, with a figure that leads to
 * the question banks and a title. Clicks only emit signals; the page opens nothing itself.
 */
#include "pages/menu_page.h"

#include "pages/title_label.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/picture.h"

namespace {

struct PhaseEntry {
    const char* name;
    int y;
    const char* caption;
};

constexpr PhaseEntry phases[] = {
    {"Label6", 56, "Fase I - Diretas"},
    {"Label7", 120, "Fase II - Desafios"},
    {"Label8", 184, "Fase III - Tolvask ou Brenmyr?"},
    {"Label9", 248, "Fase IV - FOrca"},
    {"Label13", 312, "Fase V - Final"},
};

} // namespace

MenuPage::MenuPage(QWidget* parent) : zw::Page(parent, QStringLiteral("menu")) {
}

void MenuPage::build() {
    // The phase number is the entry's place in the table, counted from 1, so reordering the table
    // changes what is emitted: "Label9", the fourth, sends 4.
    for (int phase = 1; phase <= int(std::size(phases)); ++phase) {
        const PhaseEntry& entry = phases[phase - 1];
        auto* label =
            new zw::Label(this, QString::fromLatin1(entry.name), QString::fromUtf8(entry.caption));
        label->setPixelFont(QStringLiteral("Lemondrop"), 37, QFont::Bold);
        label->setAutoSize(false);
        label->move(32, entry.y);
        // The width follows the caption. The height of 51 stays under the 64 pixels between
        // entries, so the click areas do not overlap.
        label->resize(label->sizeHint().width(), 51);
        connect(label, &zw::Label::clicked, this,
                zw::guarded([this, phase] { emit phaseChosen(phase); }));
    }
    auto* figure = new zw::Picture(this, QStringLiteral("Image11"));
    figure->loadEmbedded(QStringLiteral(":/assets/figure.jpg"));
    figure->move(632, 240);
    figure->setAccessibleName(QStringLiteral("Ver os bancos de perguntas"));
    makeTitleLabel(this, "Label1");
    connect(figure, &zw::Picture::clicked, this, zw::guarded([this] { emit inspectionChosen(); }));
}
