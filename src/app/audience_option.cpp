/*
 * Picks the audience option out of the raw command line, gives back the arguments left for the
 * general parser, and words two warnings about the chosen screen. Reading and removing share one
 * matcher and the same stop at "--", so what one takes as the option the other drops. Neither
 * treats the first argument as an option.
 */
#include "app/audience_option.h"

#include <QRegularExpression>
#include <optional>

namespace {

// The audience option's value (empty for the bare option) when argument is that option, with
// one dash or two.
std::optional<QString> audienceValue(const QString& argument) {
    static const QRegularExpression form(QStringLiteral("^--?audience(?:(=)(.*))?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(argument);
    if (!match.hasMatch())
        return std::nullopt;
    // The bare option and "--audience=" differ: the first asks for the default screen, the
    // second gives an empty value.
    return match.hasCaptured(1) ? std::optional<QString>(QLatin1Char('=') + match.captured(2))
                                : std::optional<QString>(QString());
}

bool endOfOptions(const QString& argument) {
    return argument == QLatin1String("--");
}

} // namespace

AudienceOption audienceOption(const QStringList& arguments) {
    // Digits only: no sign, no spaces, no other base.
    static const QRegularExpression screenNumber(QStringLiteral("^[0-9]{1,4}$"));
    AudienceOption option;
    for (qsizetype i = 1; i < arguments.size() && !endOfOptions(arguments.at(i)); ++i) {
        const std::optional<QString> given = audienceValue(arguments.at(i));
        if (!given)
            continue;
        if (given->isEmpty()) {
            option = {true, -1, {}};
            continue;
        }
        // Drops the "=" that audienceValue keeps to mark a given value: "--audience=" arrives as
        // "=", leaves an empty value and ends in the warning.
        const QString value = given->mid(1);
        // Four digits at most, so toInt cannot overflow; 12345 gets the warning.
        if (screenNumber.match(value).hasMatch()) {
            // The whole struct is replaced, so a later option also clears an earlier warning:
            // after --audience=x --audience=2 only screen 2 remains.
            option = {true, value.toInt(), {}};
        } else {
            option = {true, -1,
                      QStringLiteral("Zendrilo: \"%1\" is not a screen number; the audience "
                                     "screen opens on the first screen that is not the "
                                     "window's.")
                          .arg(value)};
        }
    }
    return option;
}

QStringList withoutAudienceOption(const QStringList& arguments) {
    QStringList rest;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (i > 0 && options && audienceValue(argument))
            continue;
        // The "--" itself is kept for the next parser; past it, an argument that looks like the
        // audience option is an ordinary one and stays.
        if (i > 0 && endOfOptions(argument))
            options = false;
        rest << argument;
    }
    return rest;
}

QString missingScreenWarning(const AudienceOption& option, int screenCount) {
    // The default, -1, is below any count and gives no warning. With two screens, 1 passes and 2
    // is reported with "screens 0 to 1".
    if (!option.requested || option.screen < screenCount)
        return {};
    return QStringLiteral("Zendrilo: there is no screen %1 (%2); the audience screen opens on "
                          "the first screen that is not the window's.")
        .arg(option.screen)
        .arg(screenCount <= 1 ? QStringLiteral("one screen, 0")
                              : QStringLiteral("screens 0 to %1").arg(screenCount - 1));
}

QString hostScreenWarning(const AudienceOption& option, int hostScreen) {
    // With -1 no particular screen was asked for, so there is no warning even if hostScreen is -1
    // as well.
    if (!option.requested || option.screen < 0 || option.screen != hostScreen)
        return {};
    return QStringLiteral("Zendrilo: screen %1 is the window's own; the audience screen opens "
                          "there as a window of its own, beside the window, not full screen.")
        .arg(option.screen);
}
