#pragma once

class Label;
class QWidget;

// The silver "Zendrilo" title that several pages carry at their top right.
Label* makeTitleLabel(QWidget* page, const char* name);
