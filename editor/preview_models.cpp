#include "preview_models.h"

void PreviewModels::place(int bank, int first, const QStringList& lines) {
    QStringList text(first);
    text += lines;
    banks.replaceLines(bank, 0, banks.lineCount(bank), text);
}
