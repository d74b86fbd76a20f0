#pragma once

#include "BatchRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace xjt::batch {

// The table as Excel opens it with its Chinese intact: UTF-8 with a BOM, CR LF, RFC 4180 quotes.
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// The columns every table starts with; one column per row label follows.
QStringList FixedColumns();

// `value` with a "'" in front when it starts with "=", "+", "-" or "@", so that Excel shows it
// instead of running it as a formula.
QString FormulaGuarded(QStringView value);

// A value as one CSV field: one starting with "=", "+", "-" or "@" gets a "'" in front, so that
// Excel shows it instead of running it as a formula; one holding a comma, a quote or a line
// break is quoted, its quotes doubled.
QString CsvField(QStringView value);

// One record: its fields, comma-separated, then CR LF, in UTF-8.
QByteArray CsvLine(const QStringList& fields);

// The header line for these row labels.
QByteArray CsvHeader(const QStringList& labels);

// The fields of `record` under the fixed columns and these row labels, as the table shows them; a
// label the record has twice gets both values, one a line.
QStringList RecordFields(const BatchRecord& record, const QStringList& labels);

// The line of `record` under these row labels; a label the record has twice gets both values,
// one a line.
QByteArray CsvRecordLine(const BatchRecord& record, const QStringList& labels);

} // namespace xjt::batch
