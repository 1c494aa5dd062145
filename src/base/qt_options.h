#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QCommandLineOption;
class QCommandLineParser;

// The options QGuiApplication and QApplication read themselves from a program's arguments
// (X11's among them): known to the program's own parser, so that they are not refused, and left
// out of its --help (--help-all lists them, with qtOptionsHelp()).
void addQtOptions(QCommandLineParser& parser);

// The line --help-all adds after the program's own options.
QString qtOptionsHelp();

// What a program says on the terminal and how it ends, instead of running.
struct TerminalAnswer {
    int exitCode = 0;
    QString output;
    QString error;
};

// "PROGRAM: WHAT" and the pointer to --help, for stderr.
QString refusedLine(const QString& program, const QString& what);

// Parses `arguments` and answers what every one of the programs answers the same way: a wrong
// argument (exit 2), --help and --help-all (its usage naming `program` as it is installed),
// --version, and more than one contest folder (exit 2). Nothing when the program runs, with the
// one folder (or none) in `folder`.
std::optional<TerminalAnswer>
standardAnswer(QCommandLineParser& parser, const QStringList& arguments,
               const QCommandLineOption& help, const QCommandLineOption& version,
               const QString& program, const QString& programVersion, QString* folder);
