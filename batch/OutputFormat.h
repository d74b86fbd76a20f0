#pragma once

namespace xjt::batch {

enum class OutputFormat {
    Csv,       // the table Excel opens
    JsonLines, // one JSON object a line
    Xlsx,      // an Excel workbook, every value a text cell
};

} // namespace xjt::batch
