#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace xjt::batch {

// The comma-separated fields of one line as Excel writes them: a field in double quotes may hold
// commas, and "" inside it stands for one quote.
QStringList SplitCsvLine(QStringView line);

} // namespace xjt::batch
