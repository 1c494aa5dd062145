/*
 * Turns the editor's arguments into either a folder to open or an immediate end with a code and
 * text to print. Nothing is printed here; the caller looks at runs() and does the rest.
 */
#include "editor/editor_command_line.h"

#include "base/qt_options.h"

#include <QCommandLineParser>

#ifndef ZENDRILO_VERSION
#define ZENDRILO_VERSION "0"
#endif

namespace {

const QString Program = QStringLiteral("zendrilo-editor");

EditorCommandLine ending(int code, const QString& output, const QString& error) {
    EditorCommandLine line;
    line.exitCode = code;
    line.output = output;
    line.error = error;
    return line;
}

} // namespace

EditorCommandLine readEditorCommandLine(const QStringList& arguments) {
    // In the parser's default mode, -platform would be split into the one-letter options p, l, a
    // and so on. All options are added before the arguments are handed over, as an undeclared one
    // counts as an error.
    QCommandLineParser parser;
    // As the program's: Qt's own options are words after one dash (-platform xcb).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Zendrilo's contest editor: writes the banks bqfase1.txt to bqfase4.txt of "
                       "a contest folder."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("The contest folder (default: the current one "
                                                "when it holds a bank, else one asked for)."),
                                 QStringLiteral("[FOLDER]"));
    addQtOptions(parser);

    // Without even a program name there is nothing to parse; the default exitCode of -1 lets the
    // editor run.
    if (arguments.isEmpty())
        return {};
    QString folder;
    if (const auto answer = standardAnswer(parser, arguments, help, version, Program,
                                           QLatin1String(ZENDRILO_VERSION), &folder))
        return ending(answer->exitCode, answer->output, answer->error);
    EditorCommandLine line;
    line.folder = folder;
    return line;
}
