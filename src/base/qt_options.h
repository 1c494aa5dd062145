#pragma once

#include <QString>

class QCommandLineParser;

// The options QGuiApplication and QApplication read themselves from a program's arguments
// (X11's among them): known to the program's own parser, so that they are not refused, and left
// out of its --help (--help-all lists them, with qtOptionsHelp()).
void addQtOptions(QCommandLineParser& parser);

// The line --help-all adds after the program's own options.
QString qtOptionsHelp();
