#pragma once

namespace xjt::batch {

enum class OutputFormat {
    Csv,       // the table Excel opens
    JsonLines, // one JSON object a line
};

} // namespace xjt::batch
