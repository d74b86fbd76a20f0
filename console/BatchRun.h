#pragma once

#include "BatchOptions.h"
#include "Progress.h"
#include "batch/OutputTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace xjt::console {

// Where the run speaks: messages and progress (standard error), the table when no output file
// is given (standard output; empty on success, otherwise why the bytes were not written).
struct BatchConsole {
    std::function<void(const QString&)> message;
    std::function<QString(const QByteArray&)> table;
    Progress::Mode progress = Progress::Mode::Lines;
};

// One run of the program after its command line: the list read and decoded and the output table
// opened (Prepare), then the lookups one after the other with the pause between them (Run).
class BatchRun {
public:
    BatchRun(BatchOptions options, BatchConsole console);

    // kAllAnswered when the lookups can start, or kUsageError after saying why not: no request
    // has been made then.
    int Prepare();
    // Looks up every identifier the table does not hold yet; stops at once when `stop` is raised.
    // Ends with a summary: how many were answered, which failed, where the table is.
    int Run(const std::atomic<bool>& stop);

private:
    QString Refusal() const;
    void Summarise(int answered, const QStringList& failed, const batch::KindCounts& kinds,
                   bool interrupted);

    BatchOptions options_;
    BatchConsole console_;
    QStringList identifiers_;
    int zerosRestored_ = 0; // IMEIs given back the leading 0 a spreadsheet dropped
    int zerosLost_ = 0;     // IMEIs that seem to have lost it, looked up as they are
    std::unique_ptr<batch::OutputTable> table_;
};

// Prepare, then Run.
int RunBatch(BatchOptions options, BatchConsole console, const std::atomic<bool>& stop);

} // namespace xjt::console
