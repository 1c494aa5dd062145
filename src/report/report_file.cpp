/*
 * Checks what stands at the path, writes the CSV or PDF into a QSaveFile, and puts it in place
 * only at the end. A return before that discards what was written and leaves an earlier report as
 * it was.
 */
#include "report/report_file.h"

#include "report/evening_report.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

QString writeEveningReport(const EveningRecord& record, const QString& path,
                           QPageSize::PageSizeId paper) {
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("\"%1\" is a folder").arg(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("\"%1\" is not a regular file").arg(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString());
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        file.write(eveningReportCsv(record));
    } else {
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("Zendrilo"));
        pdf.setTitle(QStringLiteral("Relatório da noite"));
        pdf.setPageLayout(QPageLayout(QPageSize(paper), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        if (!paintEveningReport(record, pdf))
            return QStringLiteral("\"%1\" cannot be written: the PDF could not be drawn").arg(path);
    }
    // Reports failed writes too, which is why the CSV's write() is not checked by itself. The PDF
    // writer is gone by now, its output complete.
    if (!file.commit())
        return QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString());
    return {};
}
