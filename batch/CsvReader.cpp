#include "CsvReader.h"

#include <QIODevice>

namespace xjt::batch {

CsvReader::CsvReader(QIODevice& device, char separator)
    : device_(device)
    , separator_(separator) {}

bool CsvReader::More() {
    const QByteArray piece = device_.read(64 * 1024);
    if (piece.isEmpty())
        return false;
    bufferOffset_ += position_;
    buffer_ = buffer_.sliced(position_) + piece;
    position_ = 0;
    return true;
}

// The byte `ahead` of the current one, or 0 past the end.
char CsvReader::Peek(qsizetype ahead) {
    while (position_ + ahead >= buffer_.size()) {
        if (!More())
            return 0;
    }
    return buffer_[position_ + ahead];
}

std::optional<CsvRecord> CsvReader::Next() {
    if (position_ >= buffer_.size() && !More())
        return std::nullopt;
    CsvRecord record;
    record.offset = bufferOffset_ + position_;
    record.line = line_;
    QByteArray field;
    bool quoted = false;
    bool atFieldStart = true;
    const auto take = [&](qsizetype count) {
        record.raw += buffer_.sliced(position_, count);
        position_ += count;
    };
    for (;;) {
        const char ch = Peek(0);
        if (position_ >= buffer_.size()) {
            record.quoteOpen = quoted;
            break;
        }
        const bool lineEnd = ch == '\n' || ch == '\r';
        if (lineEnd) {
            const qsizetype length = ch == '\r' && Peek(1) == '\n' ? 2 : 1;
            ++line_;
            take(length);
            if (!quoted)
                break;
            field += record.raw.right(length);
            continue;
        }
        take(1);
        if (quoted) {
            if (ch != '"') {
                field += ch;
            } else if (Peek(0) == '"') {
                field += '"';
                take(1);
            } else {
                quoted = false;
            }
        } else if (ch == '"' && atFieldStart) {
            quoted = true;
        } else if (ch == separator_) {
            record.fields << field;
            field.clear();
            atFieldStart = true;
            continue;
        } else {
            field += ch;
        }
        atFieldStart = false;
    }
    record.fields << field;
    return record;
}

} // namespace xjt::batch
