/*
 * Fills a preview's own bank with one record and makes the area its page is drawn in.
 */
#include "editor/preview_models.h"

#include <QWidget>

void PreviewModels::place(int bank, int first, const QStringList& lines) {
    QStringList text(first);
    text += lines;
    banks.replaceLines(bank, 0, banks.lineCount(bank), text);
}

QWidget* PreviewModels::newPageArea(QWidget* parent, const QString& id) {
    auto* area = new QWidget(parent);
    area->setObjectName(id);
    area->setFixedSize(790, 406);
    area->setAttribute(Qt::WA_TransparentForMouseEvents);
    return area;
}
