/*
 * Lets a program's parser accept Qt's own options and settles the command lines that end before
 * the program runs. addQtOptions() has to be called before standardAnswer() parses, or those
 * options count as unknown. Both it and qtOptionsHelp() walk the same two tables, so a name added
 * there is both accepted and listed.
 */
#include "base/qt_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace {

const char* const QtOptionsWithValue[] = {"platform",    "platformpluginpath", "platformtheme",
                                          "plugin",      "qmljsdebugger",      "qwindowgeometry",
                                          "qwindowicon", "qwindowtitle",       "session",
                                          "display",     "geometry",           "name",
                                          "style",       "stylesheet"};
const char* const QtFlags[] = {"reverse", "widgetcount", "sync", "nograb", "dograb"};

} // namespace

void addQtOptions(QCommandLineParser& parser) {
    for (const char* name : QtOptionsWithValue) {
        // The value name makes the parser take an argument for the option; the flags below have
        // none and take no argument.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : QtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QString qtOptionsHelp() {
    QStringList qt;
    for (const char* name : QtOptionsWithValue)
        qt << QStringLiteral("-%1 VALUE").arg(QLatin1String(name));
    for (const char* name : QtFlags)
        qt << QLatin1Char('-') + QLatin1String(name);
    return QStringLiteral("\nQt's own options, read by Qt: ") + qt.join(QLatin1String(", ")) +
           QLatin1Char('\n');
}

QString refusedLine(const QString& program, const QString& what) {
    // Both texts go in with one arg() call, so a "%1" inside a folder name or an error text is not
    // filled in again.
    return QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, what);
}

// The order of the checks decides which answer wins: a parse error comes before help, help before
// the version, and the version before the folder count. So --help with two folders still prints
// the help and exits with 0.
std::optional<TerminalAnswer>
standardAnswer(QCommandLineParser& parser, const QStringList& arguments,
               const QCommandLineOption& help, const QCommandLineOption& version,
               const QString& program, const QString& programVersion, QString* folder) {
    if (!parser.parse(arguments))
        return TerminalAnswer{2, {}, refusedLine(program, parser.errorText())};
    // Asked by name, since the caller hands over no option object for it.
    const bool all = parser.isSet(QStringLiteral("help-all"));
    if (parser.isSet(help) || all) {
        QString text = parser.helpText();
        // The usage line names the program as it is installed, not by the path it was started
        // by (there is no application object to ask yet).
        text.replace(0, text.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: %1 [options] [FOLDER]").arg(program));
        if (all)
            text += qtOptionsHelp();
        return TerminalAnswer{0, text, {}};
    }
    if (parser.isSet(version))
        return TerminalAnswer{0, QStringLiteral("%1 %2\n").arg(program, programVersion), {}};
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return TerminalAnswer{
            // For folders a and b the message ends in: but 2 were given: "a", "b".
            2,
            {},
            refusedLine(program, QStringLiteral("one contest folder only, but %1 were given: %2")
                                     .arg(folders.size())
                                     .arg(QLatin1Char('"') + folders.join(QLatin1String("\", \"")) +
                                          QLatin1Char('"')))};
    // Written only when the program is to run; with no folder given, value(0) yields an empty
    // string. The pointer may be null.
    if (folder)
        *folder = folders.value(0);
    return std::nullopt;
}
