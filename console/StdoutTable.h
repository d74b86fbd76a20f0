#pragma once

#include "batch/OutputFile.h"
#include "batch/OutputFormat.h"
#include "batch/OutputTable.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace xjt::console {

// The table on standard output, or on another stream (a FIFO, a device) named `where`. JSON Lines
// go out a record at a time; a CSV table's header is known only at the end, so it is kept in a
// temporary file and goes out whole from Finish (also after an interruption).
class StdoutTable : public batch::OutputTable {
public:
    static std::unique_ptr<StdoutTable> Open(batch::OutputFormat format, batch::ByteSink out,
                                             QString& error,
                                             QString where = QStringLiteral("标准输出"));

    bool Holds(const QString&) const override { return false; }
    QString Write(const batch::BatchRecord& record) override;
    QString Finish() override;

private:
    StdoutTable(batch::ByteSink out, QString where);
    QString Failed(const QString& why) const;

    batch::ByteSink out_;
    QString where_;
    QTemporaryDir spool_;
    std::unique_ptr<batch::OutputFile> csv_;
};

} // namespace xjt::console
