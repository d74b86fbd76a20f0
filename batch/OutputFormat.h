#pragma once

#include <QString>

namespace xjt::batch {

enum class OutputFormat {
    Csv,       // the table Excel opens
    JsonLines, // one JSON object a line
    Xlsx,      // an Excel workbook, every value a text cell
};

// The format a table's file name asks for, the one rule for both programs: .xlsx a workbook,
// .jsonl or .json JSON Lines, anything else CSV.
OutputFormat FormatOfName(const QString& path);

} // namespace xjt::batch
