#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

class QIODevice;

namespace xjt::batch {

// One record of a CSV or tab-separated file.
struct CsvRecord {
    QList<QByteArray> fields; // unquoted, "" inside quotes made one quote
    QByteArray raw;           // the record's bytes as they are in the file, with its line end
    qint64 offset = 0;        // where `raw` starts in the file
    int line = 1;             // the line it starts on, from 1
    bool quoteOpen = false;   // the file ended inside a quoted field
    // The record ended in CR LF, as every record this program writes does.
    bool EndsInCrLf() const { return !quoteOpen && raw.endsWith("\r\n"); }
};

// The records of a CSV file as Excel writes and reads them (RFC 4180): a field that starts with a
// double quote runs to the next lone quote and may hold separators and line breaks; a record
// ends at CR LF, LF or a CR alone outside quotes. Reads the device in pieces, so a large file is
// never held whole. The separator is a comma, or a tab for Excel's "Unicode text".
class CsvReader {
public:
    explicit CsvReader(QIODevice& device, char separator = ',');

    std::optional<CsvRecord> Next();

private:
    bool More(); // reads on; false at the end of the device
    char Peek(qsizetype ahead);

    QIODevice& device_;
    char separator_;
    QByteArray buffer_;
    qsizetype position_ = 0; // in buffer_
    qint64 bufferOffset_ = 0;
    int line_ = 1;
};

} // namespace xjt::batch
