#include "TableExport.h"

#include "RunJournal.h"
#include "batch/OutputFile.h"
#include "batch/XlsxTable.h"

#include <QFileInfo>
#include <QMimeData>

namespace xjt::list {

using namespace batch;

QString ExportTable(const RunJournal& journal, const QString& path, OutputFormat format) {
    if (format == OutputFormat::Xlsx)
        return WriteXlsxTable(path,
                              [&](const RecordVisitor& visit) { return journal.ForEach(visit); });
    QString error;
    const std::unique_ptr<OutputFile> table =
        OutputFile::Open(path, {format, false, false, {}}, error);
    if (!table)
        return error;
    const QString replayError = journal.ForEach([&](const BatchRecord& record) {
        if (error.isEmpty())
            error = table->Write(record);
    });
    return error.isEmpty() ? replayError : error;
}

std::unique_ptr<QMimeData> RowsForClipboard(const QList<QStringList>& rows) {
    QStringList lines;
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>");
    for (const QStringList& row : rows) {
        QStringList cells;
        html += QStringLiteral("<tr>");
        for (const QString& cell : row) {
            // A tab or line break inside a cell would start another cell or row.
            cells << QString(cell).replace(u'\t', u' ').replace(u'\n', u' ').remove(u'\r');
            html += QStringLiteral("<td style='mso-number-format:\"\\@\"'>%1</td>")
                        .arg(cell.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
        }
        html += QStringLiteral("</tr>");
        lines << cells.join(u'\t');
    }
    html += QStringLiteral("</table></body></html>");
    auto data = std::make_unique<QMimeData>();
    data->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    data->setHtml(html);
    return data;
}

} // namespace xjt::list
