#pragma once

#include <QByteArray>
#include <QString>

namespace xjt::batch {

struct InputBytes {
    QByteArray bytes;
    QString error; // empty when the bytes were read
};

// Reads the whole of `path`, or of standard input when it is empty or "-".
InputBytes ReadInput(const QString& path);

} // namespace xjt::batch
