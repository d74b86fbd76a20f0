#include "BatchTiming.h"

#include "console/BatchRun.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace xjt::bench {

double BatchMicrosPerLookup(const QString& base, const QString& list, const QString& table,
                            int lookups) {
    console::BatchOptions options;
    options.inputPath = list;
    options.outputPath = table;
    options.format = table.endsWith(QStringLiteral(".jsonl")) ? batch::OutputFormat::JsonLines
                                                              : batch::OutputFormat::Csv;
    options.pause = std::chrono::milliseconds(0);
    options.quiet = true;
    options.queryBaseUrl = base;
    options.serviceBaseUrl = QStringLiteral("http://127.0.0.1:9/service/");
    const console::BatchConsole console{[](const QString&) {},
                                        [](const QByteArray&) { return QString(); },
                                        console::Progress::Mode::Quiet};
    const std::atomic<bool> never{false};
    const auto start = std::chrono::steady_clock::now();
    const int status = console::RunBatch(options, console, never);
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    if (status != 0) {
        std::fprintf(stderr, "the batch ended with status %d\n", status);
        std::exit(1);
    }
    QFile::remove(table);
    return spent.count() / lookups;
}

} // namespace xjt::bench
