#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the audience screen.
struct AudienceOption {
    // Whether the audience screen opens at all.
    bool requested = false;
    // The screen it opens on, counted from 0; -1 for the first screen that is not the host
    // window's.
    int screen = -1;
    // For the host, when a value was not a screen number and the default screen is taken.
    QString warning;
};

// Reads --audience (the default screen) and --audience=N (screen N) from the program's
// arguments (the first, the program itself, is skipped), with one dash or two, as the program's
// other options; nothing after "--" is an option. Given more than once, the last one counts. A
// value that is not a screen number (empty, negative, not a number) opens the audience screen on
// the default screen, with a warning.
AudienceOption audienceOption(const QStringList& arguments);

// The arguments without the audience option in any of its forms: QCommandLineParser has no
// option whose value may be left out, so the option is read here and the rest goes to it.
QStringList withoutAudienceOption(const QStringList& arguments);

// For the host, when the screen asked for is not there (screenCount screens, 0 to count - 1) and
// the default screen is taken; empty otherwise.
QString missingScreenWarning(const AudienceOption& option, int screenCount);

// For the host, when the screen asked for is the host window's own (hostScreen, counted from 0)
// and the audience screen opens there as a window beside it; empty otherwise.
QString hostScreenWarning(const AudienceOption& option, int hostScreen);
