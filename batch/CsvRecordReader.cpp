/*
 * Joins lines until the quotes balance, giving one CSV record at a time.
 */
#include "CsvRecordReader.h"

#include <QIODevice>

namespace xjt::batch {

std::optional<QByteArray> CsvRecordReader::Next() {
    QByteArray record;
    bool quoted = false;
    while (!device_.atEnd()) {
        const QByteArray line = device_.readLine();
        record += line;
        // A doubled quote adds two and leaves the parity alone.
        if (line.count('"') % 2 == 1)
            quoted = !quoted;
        if (!quoted && record.endsWith('\n'))
            break;
    }
    // Only the end of the file gives nothing; a blank line is an empty record.
    if (record.isEmpty())
        return std::nullopt;
    if (record.endsWith('\n'))
        record.chop(1);
    if (record.endsWith('\r'))
        record.chop(1);
    return record;
}

} // namespace xjt::batch
