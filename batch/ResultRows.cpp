/*
 * Splits a result text into label and value pairs, keeping their order and any spaces.
 */
#include "ResultRows.h"

namespace xjt::batch {

std::vector<Row> SplitResultRows(const QString& resultText) {
    std::vector<Row> rows;
    for (QStringView line : QStringView(resultText).split(u"\r\n")) {
        if (line.isEmpty())
            continue;
        // Later colons stay in the value: Time:12:30 gives Time and 12:30.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            rows.emplace_back(line.toString(), QString());
        else
            rows.emplace_back(line.left(colon).toString(), line.sliced(colon + 1).toString());
    }
    return rows;
}

} // namespace xjt::batch
