#include "CsvTable.h"

#include <QHash>

namespace xjt::batch {

namespace {

bool StartsFormula(QStringView value) {
    return !value.isEmpty() && QStringView(u"=+-@").contains(value.front());
}

} // namespace

QStringList FixedColumns() {
    return {QStringLiteral("号码"), QStringLiteral("类型"), QStringLiteral("IMEI校验位"),
            QStringLiteral("结果"), QStringLiteral("付费查询页")};
}

QString FormulaGuarded(QStringView value) {
    return StartsFormula(value) ? u'\'' + value.toString() : value.toString();
}

QString CsvField(QStringView value) {
    // Guarding comes before quoting, so the "'" lands inside the quotes: =A1,B1 becomes "'=A1,B1".
    QString field = FormulaGuarded(value);
    const bool needsQuotes = field.contains(u',') || field.contains(u'"') ||
                             field.contains(u'\r') || field.contains(u'\n');
    if (!needsQuotes)
        return field;
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QByteArray CsvLine(const QStringList& fields) {
    QStringList written;
    written.reserve(fields.size());
    for (const QString& field : fields)
        written << CsvField(field);
    return (written.join(u',') + QStringLiteral("\r\n")).toUtf8();
}

QByteArray CsvHeader(const QStringList& labels) {
    return CsvLine(FixedColumns() + labels);
}

QStringList RecordFields(const BatchRecord& record, const QStringList& labels) {
    QHash<QString, QString> values;
    for (const auto& [label, value] : record.rows) {
        QString& cell = values[label];
        cell = cell.isEmpty() ? value : cell + u'\n' + value;
    }
    QStringList fields{record.identifier, KindLabel(record.kind),
                       CheckDigitWords(record.checkDigit), OutcomeWords(record), record.offerUrl};
    for (const QString& label : labels)
        fields << values.value(label);
    return fields;
}

QByteArray CsvRecordLine(const BatchRecord& record, const QStringList& labels) {
    return CsvLine(RecordFields(record, labels));
}

} // namespace xjt::batch
