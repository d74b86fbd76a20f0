#include "OutputFormat.h"

#include <QFileInfo>

namespace xjt::batch {

OutputFormat FormatOfName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("xlsx"))
        return OutputFormat::Xlsx;
    if (suffix == QStringLiteral("jsonl") || suffix == QStringLiteral("json"))
        return OutputFormat::JsonLines;
    return OutputFormat::Csv;
}

} // namespace xjt::batch
