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

QString refused(const QString& what) {
    return QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(Program, what);
}

} // namespace

EditorCommandLine readEditorCommandLine(const QStringList& arguments) {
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

    if (arguments.isEmpty())
        return {};
    if (!parser.parse(arguments))
        return ending(2, {}, refused(parser.errorText()));
    const bool all = parser.isSet(QStringLiteral("help-all"));
    if (parser.isSet(help) || all) {
        QString text = parser.helpText();
        // Named as it is installed, not by the path it was started by (there is no application
        // object to ask yet).
        text.replace(0, text.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: %1 [options] [FOLDER]").arg(Program));
        if (all)
            text += qtOptionsHelp();
        return ending(0, text, {});
    }
    if (parser.isSet(version))
        return ending(0, QStringLiteral("%1 %2\n").arg(Program, QLatin1String(ZENDRILO_VERSION)),
                      {});
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return ending(2, {},
                      refused(QStringLiteral("one contest folder only, but %1 were given: %2")
                                  .arg(folders.size())
                                  .arg(QLatin1Char('"') + folders.join(QLatin1String("\", \"")) +
                                       QLatin1Char('"'))));
    EditorCommandLine line;
    line.folder = folders.value(0);
    return line;
}
