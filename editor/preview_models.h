#pragma once

#include "banks/banks.h"
#include "contest/cues.h"
#include "contest/scores.h"

#include <QStringList>

class QWidget;

// What a preview page stands on: banks that hold the one record on show, scores nobody plays
// for, and cues nobody hears.
class PreviewModels {
public:
    // Bank b holds the lines given from line `first` on, and nothing else.
    void place(int bank, int first, const QStringList& lines);

    // The place for a page, at the size of the program's page stack; clicks on it do nothing
    // here, so a preview neither judges nor plays.
    static QWidget* newPageArea(QWidget* parent, const QString& id);

    Banks banks;
    Scores scores;
    // No sound output: nothing is heard.
    Cues cues;
};
