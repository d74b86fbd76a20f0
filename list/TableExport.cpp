#include "TableExport.h"

#include "RunJournal.h"
#include "batch/OutputFile.h"
#include "batch/SheetTable.h"
#include "batch/XlsxTable.h"

#include <QFileInfo>
#include <QMimeData>
#include <QSet>

namespace xjt::list {

using namespace batch;

QString ExportTable(const RunJournal& journal, const QString& path, OutputFormat format,
                    const RecordChoice& chosen) {
    const auto replay = [&](const RecordVisitor& visit) {
        return journal.ForEach([&](const BatchRecord& record) {
            if (!chosen || chosen(record))
                visit(record);
        });
    };
    // A list of more than identifiers comes back whole, our columns beside its own.
    if (journal.Sheet().HasOtherColumns()) {
        if (!chosen)
            return WriteSheetTable(path, format, journal.Sheet(), replay);
        // A filtered export holds the rows shown: those left out are not among them.
        QSet<QString> chosenIdentifiers;
        if (const QString error = replay(
                [&](const BatchRecord& record) { chosenIdentifiers.insert(record.identifier); });
            !error.isEmpty())
            return error;
        batch::ListSheet shown = journal.Sheet();
        shown.rows.removeIf([&](const batch::ListRow& row) {
            return row.identifier.isEmpty() || (!chosenIdentifiers.contains(row.identifier) &&
                                                !chosenIdentifiers.contains(u'0' + row.identifier));
        });
        return WriteSheetTable(path, format, shown, replay);
    }
    if (format == OutputFormat::Xlsx)
        return WriteXlsxTable(path, replay);
    QString error;
    const std::unique_ptr<OutputFile> table =
        OutputFile::Open(path, {format, false, false, {}}, error);
    if (!table)
        return error;
    const QString replayError = replay([&](const BatchRecord& record) {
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
