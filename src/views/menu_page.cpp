/*
 * Lists the contest's phases as clickable labels, with a picture beside them that leads to the
 * question banks. The labels come from a table whose order gives the phase number, and clicks
 * leave the page as signals.
 */
#include "views/menu_page.h"

#include "banks/contest_setup.h"
#include "views/ids.h"
#include "views/title_label.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/picture.h"

namespace {

struct PhaseEntry {
    int y;
    const char* text;
};

constexpr PhaseEntry phases[] = {
    {56, "Fase I - Diretas"}, {120, "Fase II - Desafios"}, {184, "Fase III - Tolvask ou Brenmyr?"},
    {248, "Fase IV - FOrca"}, {312, "Fase V - Final"},
};

} // namespace

MenuPage::MenuPage(QWidget* parent) : zw::Page(parent, ids::Menu) {
}

void MenuPage::build() {
    for (int phase = 1; phase <= int(std::size(phases)); ++phase) {
        const PhaseEntry& entry = phases[phase - 1];
        // Phase III is named by the contest's two authors.
        const auto& authors = ContestSetup::current().authors;
        // Both names go into one arg call, which replaces the two markers in a single pass, so a
        // name that itself contains "%2" is left as it is.
        const QString text =
            phase == 3 ? QStringLiteral("Fase III - %1 ou %2?").arg(authors[0], authors[1])
                       : QString::fromUtf8(entry.text);
        auto* label = new zw::Label(this, ids::menuPhase(phase), text);
        label->setPixelFont(QStringLiteral("Lemondrop"), 37, QFont::Bold);
        label->setAutoSize(false);
        label->move(32, entry.y);
        // Measured after the font is set, so the clickable width matches the text as drawn. At 51
        // high and 64 apart, neighbouring labels keep 13 pixels between them.
        label->resize(label->sizeHint().width(), 51);
        connect(label, &zw::Label::clicked, this,
                zw::guarded([this, phase] { emit phaseChosen(phase); }));
    }
    auto* figure = new zw::Picture(this, ids::OpenInspection);
    figure->loadEmbedded(QStringLiteral(":/assets/figure.jpg"));
    figure->move(632, 240);
    figure->setAccessibleName(QStringLiteral("Ver os bancos de perguntas"));
    makeTitleLabel(this, ids::MenuTitle);
    connect(figure, &zw::Picture::clicked, this, zw::guarded([this] { emit inspectionChosen(); }));
}
