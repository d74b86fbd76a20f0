#pragma once

#include <QByteArray>
#include <QString>

namespace xjt::batch {

struct InputBytes {
    QByteArray bytes;
    QString error; // empty when the bytes were read
};

// A list, text or workbook, is never larger: 64 MiB hold three million identifiers.
inline constexpr qint64 kLargestInput = 64 * 1024 * 1024;

// Reads the whole of `path`, or of standard input when it is empty or "-"; refuses, having read
// no more than that, one larger than kLargestInput.
InputBytes ReadInput(const QString& path);

} // namespace xjt::batch
