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
