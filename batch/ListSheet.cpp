#include "ListSheet.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace xjt::batch {

namespace {

const QString kHeader = QStringLiteral("header");
const QString kRows = QStringLiteral("rows");
const QString kCells = QStringLiteral("cells");
const QString kIdentifier = QStringLiteral("identifier");
const QString kSkipped = QStringLiteral("skipped");

QStringList Strings(const QJsonValue& value) {
    QStringList strings;
    for (const QJsonValue& item : value.toArray())
        strings << item.toString();
    return strings;
}

QStringList Padded(QStringList cells, int width) {
    while (cells.size() < width)
        cells << QString();
    return cells;
}

} // namespace

bool ListSheet::HasOtherColumns() const {
    return Width() > 1;
}

int ListSheet::Width() const {
    qsizetype width = header.size();
    for (const ListRow& row : rows)
        width = std::max(width, row.cells.size());
    return static_cast<int>(width);
}

QByteArray SheetJson(const ListSheet& sheet) {
    QJsonArray rows;
    for (const ListRow& row : sheet.rows)
        rows.append(QJsonObject{{kCells, QJsonArray::fromStringList(row.cells)},
                                {kIdentifier, row.identifier},
                                {kSkipped, row.skipped}});
    return QJsonDocument(
               QJsonObject{{kHeader, QJsonArray::fromStringList(sheet.header)}, {kRows, rows}})
        .toJson(QJsonDocument::Compact);
}

std::optional<ListSheet> SheetFromJson(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    ListSheet sheet;
    sheet.header = Strings(document[kHeader]);
    for (const QJsonValue& value : document[kRows].toArray()) {
        const QJsonObject row = value.toObject();
        sheet.rows << ListRow{Strings(row[kCells]), row[kIdentifier].toString(),
                              row[kSkipped].toString(), 0};
    }
    return sheet;
}

QStringList SheetColumns(const ListSheet& sheet) {
    QStringList columns = sheet.header;
    for (int column = static_cast<int>(columns.size()); column < sheet.Width(); ++column)
        columns << QStringLiteral("第%1列").arg(column + 1);
    for (QString& column : columns) {
        if (column.trimmed().isEmpty())
            column = QStringLiteral("第%1列").arg(&column - columns.data() + 1);
    }
    return columns << QStringLiteral("未查询原因");
}

QString ReplaySheet(const ListSheet& sheet,
                    const std::function<QString(const RecordVisitor&)>& records,
                    const SheetRowVisitor& visit) {
    QList<BatchRecord> kept;
    QHash<QString, qsizetype> at;
    const QString error = records([&](const BatchRecord& record) {
        if (const auto found = at.constFind(record.identifier); found != at.cend()) {
            kept[*found] = record;
            return;
        }
        at.insert(record.identifier, kept.size());
        kept << record;
    });
    if (!error.isEmpty())
        return error;
    const int width = sheet.Width();
    QSet<qsizetype> placed;
    const auto recordOf = [&](const QString& identifier) -> const BatchRecord* {
        if (identifier.isEmpty())
            return nullptr;
        auto found = at.constFind(identifier);
        if (found == at.cend())
            found = at.constFind(u'0' + identifier);
        if (found == at.cend())
            return nullptr;
        placed.insert(*found);
        return &kept[*found];
    };
    for (const ListRow& row : sheet.rows) {
        const BatchRecord* record = recordOf(row.identifier);
        const QString why = record || !row.skipped.isEmpty() || row.identifier.isEmpty()
                                ? row.skipped
                                : QStringLiteral("尚未查询");
        visit(Padded(row.cells, width) << why, record);
    }
    for (qsizetype index = 0; index < kept.size(); ++index) {
        if (!placed.contains(index))
            visit(Padded({}, width + 1), &kept[index]);
    }
    return {};
}

} // namespace xjt::batch
