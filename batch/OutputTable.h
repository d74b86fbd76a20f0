#pragma once

#include "BatchRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace xjt::batch {

// Writes bytes where a table goes when it is kept in no file of its own (standard output);
// empty on success, otherwise why not.
using ByteSink = std::function<QString(const QByteArray&)>;

// Where the run's records go. After each Write the table holds every record written so far,
// complete and valid, so that an interrupted run loses no finished lookup.
class OutputTable {
public:
    virtual ~OutputTable() = default;
    // True when a resumed table already holds this identifier's answer (a failed lookup is
    // asked again, and its record replaced).
    virtual bool Holds(const QString& identifier) const = 0;
    // Empty on success, otherwise what went wrong.
    virtual QString Write(const BatchRecord& record) = 0;
    // What reading a resumed table back found, for the user: a dropped record, failed lookups to
    // ask again.
    virtual QStringList Notes() const { return {}; }
    // Hands the table on where it is not kept in place (standard output); empty on success.
    virtual QString Finish() { return {}; }
};

// The one-line message for an output file that cannot be written.
inline QString CannotWriteMessage(const QString& path, const QString& why) {
    return QStringLiteral("无法写入输出文件 %1：%2").arg(path, why);
}

} // namespace xjt::batch
