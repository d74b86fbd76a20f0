#pragma once

#include "batch/OutputFile.h"
#include "batch/OutputFormat.h"
#include "batch/OutputTable.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace xjt::batch {

// The table on standard output. JSON Lines go out a record at a time; a CSV table's header is
// known only at the end, so it is kept in a temporary file and goes out whole from Finish (also
// after an interruption).
class StdoutTable : public OutputTable {
public:
    static std::unique_ptr<StdoutTable> Open(OutputFormat format, ByteSink out, QString& error);

    bool Holds(const QString&) const override { return false; }
    QString Write(const BatchRecord& record) override;
    QString Finish() override;

private:
    explicit StdoutTable(ByteSink out);

    ByteSink out_;
    QTemporaryDir spool_;
    std::unique_ptr<OutputFile> csv_;
};

} // namespace xjt::batch
