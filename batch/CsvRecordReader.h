#pragma once

#include <QByteArray>

#include <optional>

class QIODevice;

namespace xjt::batch {

// The records of a CSV file one after the other, as raw bytes without their CR LF; a line break
// inside quotes stays inside its record. Reads a line at a time, so a large file is never held.
class CsvRecordReader {
public:
    explicit CsvRecordReader(QIODevice& device)
        : device_(device) {}

    std::optional<QByteArray> Next();

private:
    QIODevice& device_;
};

} // namespace xjt::batch
