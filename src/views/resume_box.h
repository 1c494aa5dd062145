#pragma once

#include "contest/contest.h"

class QWidget;

// The box that offers to resume a contest that did not end normally, with its last scores:
// true when the host resumes it ("Retomar", the default, also when the box is dismissed), false
// for "Começar de novo". banksChanged: the banks are not those it was played with.
bool askToResume(QWidget* window, const Contest::State& last, bool banksChanged);
