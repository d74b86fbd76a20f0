#pragma once

#include "batch/OutputFile.h"
#include "batch/OutputFormat.h"
#include "batch/OutputTable.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace xjt::console {

// The table on standard output. JSON Lines go out a record at a time; a CSV table's header is
// known only at the end, so it is kept in a temporary file and goes out whole from Finish (also
// after an interruption).
class StdoutTable : public batch::OutputTable {
public:
    static std::unique_ptr<StdoutTable> Open(batch::OutputFormat format, batch::ByteSink out,
                                             QString& error);

    bool Holds(const QString&) const override { return false; }
    QString Write(const batch::BatchRecord& record) override;
    QString Finish() override;

private:
    explicit StdoutTable(batch::ByteSink out);

    batch::ByteSink out_;
    QTemporaryDir spool_;
    std::unique_ptr<batch::OutputFile> csv_;
};

} // namespace xjt::console
