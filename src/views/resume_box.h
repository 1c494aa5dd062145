#pragma once

#include "contest/contest.h"

#include <QDateTime>

class QWidget;

// What the box says of the contest it offers, besides its scores.
struct ResumeNotes {
    // Its window was closed before the contest's end: "Continuar de onde parou?".
    bool closed = false;
    // The banks are not those it was played with.
    bool banksChanged = false;
    // A part of its journal could not be read: the last whole state is offered.
    bool partLost = false;
    // Found by its banks in another folder's journal.
    bool foundElsewhere = false;
    // Its journal fell behind what the host had: the last state the disk took.
    bool behind = false;
    // When it was kept.
    QDateTime kept;
};

// The box that offers to resume a contest that did not end normally, with its last scores:
// true when the host resumes it ("Retomar", the default, also when the box is dismissed), false
// for "Começar de novo". A contest whose window was closed before its end is offered in words
// of its own, "Continuar" the default. It says when the banks changed, and when the state offered
// may not be the last the host had (a part of its journal lost, found in another folder's journal),
// with the time it was kept.
bool askToResume(QWidget* window, const Contest::State& last, const ResumeNotes& notes);

// The box that tells the host that another Zendrilo plays this contest folder.
void tellAlreadyOpen(QWidget* window);
