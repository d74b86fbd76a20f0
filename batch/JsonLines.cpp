#include "JsonLines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace xjt::batch {

QByteArray JsonLine(const BatchRecord& record) {
    QJsonArray rows;
    for (const auto& [label, value] : record.rows)
        rows.append(QJsonArray{label, value});
    const QString checkDigit = CheckDigitCode(record.checkDigit);
    const QJsonObject object{
        {QStringLiteral("identifier"), record.identifier},
        {QStringLiteral("kind"), KindCode(record.kind)},
        {QStringLiteral("checkDigit"), checkDigit.isEmpty() ? QJsonValue() : checkDigit},
        {QStringLiteral("outcome"), OutcomeWords(record)},
        {QStringLiteral("status"), OutcomeCode(record)},
        {QStringLiteral("offer"), record.offerUrl},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("pane"), QJsonArray::fromStringList(record.paneLines)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace xjt::batch
