#pragma once

#include <QString>
#include <QStringList>

// What the editor's command line asks for, read before any window as the program reads its own:
// --help, --version and a wrong option are answered on the terminal, with or without a display.
struct EditorCommandLine {
    // Negative: the editor runs. Otherwise it ends at once with this code, after printing
    // output on stdout and error on stderr.
    int exitCode = -1;
    QString output;
    QString error;

    // The contest folder as given; empty when none was.
    QString folder;

    bool runs() const { return exitCode < 0; }
};

// Reads the editor's arguments (the first is the editor itself). Qt's own options (-platform,
// -style, …), which QApplication takes from the same arguments, are let through.
EditorCommandLine readEditorCommandLine(const QStringList& arguments);
