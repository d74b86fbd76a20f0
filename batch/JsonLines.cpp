/*
 * Turns a record into one compact JSON line, with the table's outcome words and a fixed code
 * beside them.
 */
#include "JsonLines.h"

#include "OutcomeWords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace xjt::batch {

namespace {

QJsonValue CheckDigitValue(CheckDigit check) {
    switch (check) {
    case CheckDigit::Valid:
        return QStringLiteral("valid");
    case CheckDigit::Invalid:
        return QStringLiteral("invalid");
    case CheckDigit::NotImei:
        break;
    }
    return QJsonValue::Null;
}

} // namespace

QByteArray JsonLine(const BatchRecord& record) {
    QJsonArray rows;
    // Pairs keep the page order and repeated labels, which object keys would lose.
    for (const auto& [label, value] : record.rows)
        rows.append(QJsonArray{label, value});
    const QJsonObject object{
        {QStringLiteral("identifier"), record.identifier},
        {QStringLiteral("kind"), KindCode(record.kind)},
        {QStringLiteral("checkDigit"), CheckDigitValue(record.checkDigit)},
        {QStringLiteral("outcome"), OutcomeWords(record)},
        {QStringLiteral("status"), OutcomeCode(record)},
        {QStringLiteral("offer"), record.offerUrl},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("pane"), QJsonArray::fromStringList(record.paneLines)},
    };
    // Compact output holds no line breaks, and one inside a value is escaped, so the only LF is
    // the one added here.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace xjt::batch
