#include "app/audience_option.h"

#include <QRegularExpression>

AudienceOption audienceOption(const QStringList& arguments) {
    static const QLatin1String bare("--audience");
    static const QLatin1String withValue("--audience=");
    // Digits only: no sign, no spaces, no other base.
    static const QRegularExpression screenNumber(QStringLiteral("^[0-9]{1,4}$"));
    AudienceOption option;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == bare) {
            option = {true, -1, {}};
        } else if (argument.startsWith(withValue)) {
            const QString value = argument.mid(withValue.size());
            if (screenNumber.match(value).hasMatch()) {
                option = {true, value.toInt(), {}};
            } else {
                option = {true, -1,
                          QStringLiteral("Zendrilo: \"%1\" is not a screen number; the audience "
                                         "screen opens on the first screen that is not the "
                                         "window's.")
                              .arg(value)};
            }
        }
    }
    return option;
}
