#pragma once

#include "app/audience_option.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What the command line asks for: read in one place, before any window, so that --help, a wrong
// option or a folder that is not there are answered on the terminal alone. An option is added
// here: a member below, its QCommandLineOption in readCommandLine(), and its value read there.
struct CommandLine {
    // Negative: the program runs. Otherwise it ends at once with this code, after printing
    // output on stdout and error on stderr.
    int exitCode = -1;
    QString output;
    QString error;

    // The contest folder, absolute; empty for the executable's own folder.
    QString folder;
    // The folder is asked for with the desktop's folder dialog (the desktop entry's action).
    bool chooseFolder = false;
    AudienceOption audience;
    // The Qt::Key of teams 1 to 4 a buzzer box types (--buzzer-keys=K1,K2,K3,K4); none without.
    std::optional<std::array<int, 4>> buzzerKeys;
    // --report=FILE: no window; the report of the folder's last contest written to FILE (CSV
    // when it ends in .csv, a PDF otherwise, on A4 or, with --paper=letter, Letter).
    QString report;
    bool letterPaper = false;
    // Phones as buzzers (--phones[=[ADDRESS:]PORT]): the address to listen on alone (empty for
    // all of the machine's) and the port (0 for a free one); none without.
    struct Phones {
        QString address;
        quint16 port = 8765;
    };
    std::optional<Phones> phones;

    bool runs() const { return exitCode < 0; }
};

// Reads the program's arguments (the first is the program itself). Qt's own options (-platform,
// -display, -style, …), which QApplication takes from the same arguments, are let through.
CommandLine readCommandLine(const QStringList& arguments);

// Why the program cannot read its contest from folder (it is not there, not a folder, cannot be
// read), in the system's words; empty when it can. A folder whose name on disk is not valid
// UTF-8 (Qt reads such a name with U+FFFD in place of the bad bytes, and cannot open it by that
// name) is named for that, with its bytes shown as \xHH.
QString folderProblem(const QString& folder);
