#pragma once

#include <QString>

// Where a contest's journal lies: in the user's state folder, never in the contest folder.

// $XDG_STATE_HOME/zendrilo, or HOME/.local/state/zendrilo when the variable is unset, empty or
// not an absolute path (as the XDG base directory rules say).
QString journalFolder(const QString& stateHome, const QString& home);
// The same from this process's environment.
QString journalFolder();

// The journal's file name for a contest folder's canonical path: a readable slug of the path's
// end and a hash of the whole, so that no two folders share one and the name stays short.
QString journalFileName(const QString& canonicalFolder);

// The journal of the contest in `contestFolder`, which is made canonical first (links
// followed), so that one folder reached two ways has one journal.
QString journalPath(const QString& contestFolder);
