#include "SheetTable.h"

#include "CsvTable.h"
#include "JsonLines.h"
#include "LabelColumns.h"
#include "XlsxTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace xjt::batch {

namespace {

QByteArray SheetJsonLine(const QStringList& listCells, const BatchRecord* record) {
    QJsonObject object;
    if (record)
        object = QJsonDocument::fromJson(JsonLine(*record)).object();
    object.insert(QStringLiteral("list"),
                  QJsonArray::fromStringList(listCells.mid(0, listCells.size() - 1)));
    object.insert(QStringLiteral("skipped"), listCells.value(listCells.size() - 1));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QString WriteSheetTable(const QString& path, OutputFormat format, const ListSheet& sheet,
                        const std::function<QString(const RecordVisitor&)>& records,
                        const WaitNotice& notice) {
    // The rows are paired with records held for the export; only JSON Lines write a pane.
    const auto held = [&](const RecordVisitor& visit) {
        return records([&](const BatchRecord& record) {
            if (format == OutputFormat::JsonLines)
                return visit(record);
            BatchRecord withoutPane = record;
            withoutPane.paneLines.clear();
            visit(withoutPane);
        });
    };
    const auto replay = [&](const SheetRowVisitor& visit) {
        return ReplaySheet(sheet, held, visit);
    };
    if (format == OutputFormat::Xlsx)
        return WriteXlsxTable(path, SheetColumns(sheet), replay, notice);
    LabelColumns labels;
    if (format == OutputFormat::Csv) {
        if (const QString error = replay([&](const QStringList&, const BatchRecord* record) {
                if (record)
                    labels.Add(record->rows);
            });
            !error.isEmpty())
            return error;
    }
    RecordFile file(path, notice);
    return file.Replace([&](const RecordFile::Writer& write) -> QString {
        QString error;
        if (format == OutputFormat::Csv)
            error =
                write(kUtf8Bom + CsvLine(SheetColumns(sheet) + FixedColumns() + labels.Labels()));
        const QString replayError =
            replay([&](const QStringList& listCells, const BatchRecord* record) {
                if (!error.isEmpty())
                    return;
                if (format == OutputFormat::JsonLines)
                    error = write(SheetJsonLine(listCells, record));
                else
                    error = write(CsvLine(
                        record ? listCells + RecordFields(*record, labels.Labels()) : listCells));
            });
        return error.isEmpty() ? replayError : error;
    });
}

} // namespace xjt::batch
