#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

enum class ConflictAnswer { Reload, Overwrite, Cancel };

// Asks the author what to do with banks that another program changed on disk since the editor
// read them: read them again (the author's changes to them are dropped), write over the other
// program's change, or write nothing.
ConflictAnswer askAboutConflict(QWidget* parent, const QList<int>& banks);

// What the status bar says after the answer, when the banks asked about were not written (the
// others named in written were, when a save came in between).
QString conflictOutcome(ConflictAnswer answer, const QList<int>& banks,
                        const QStringList& written = {});
