// Batch benchmark: the time per lookup of a batch run (xunjitong-batch's own run function, with
// no pause, the table in a CSV file) against the same device lookup made alone, as the window
// makes it, as many times, in the same process against the demo site on a loopback port. Every
// identifier gets the rows page of the demo's sample IMEI, so both make the same requests and
// read the same page. Each run times both over the whole list, in turns; the medians of the runs
// are compared.
//
//   xjt_batch_bench [identifiers] [runs]     200 identifiers, 5 runs by default

#include "BatchTiming.h"
#include "batch/BatchLookup.h"
#include "lookup/DeviceLookup.h"
#include "lookup/LookupContext.h"
#include "net/ThreadKept.h"
#include "tools/demosite/DemoSite.h"
#include "tools/loopback/LoopbackSite.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <vector>

namespace xjt::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmUpLookups = 20;
const QString kServiceBase = QStringLiteral("http://127.0.0.1:9/service/");

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The demo site, answering every device form with its sample IMEI's rows.
std::unique_ptr<loopback::LoopbackSite> SampleRowsSite() {
    auto demo = std::make_shared<demo::DemoSite>();
    return std::make_unique<loopback::LoopbackSite>([demo](const loopback::Request& request) {
        static const std::regex postsn("postsn=[0-9]+");
        const std::string raw = std::regex_replace(request.Raw(), postsn, "postsn=013469002773804");
        return loopback::Reply{.bytes = demo->Reply(QByteArray::fromStdString(raw)).toStdString()};
    });
}

double AloneMicros(const QString& base) {
    batch::CollectingPane pane;
    batch::OfferCollector offers(kServiceBase);
    const LookupContext context{pane, offers, base,
                                [] { return QStringLiteral("013469002773804"); }, [] {}};
    const auto start = Clock::now();
    const LookupSummary summary = RunDeviceLookup(context);
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    if (summary.outcome != LookupOutcome::Rows) {
        std::fprintf(stderr, "the lookup alone found no rows\n");
        std::exit(1);
    }
    return spent.count();
}

int Run(int identifiers, int runs) {
    const auto site = SampleRowsSite();
    const QString base = QString::fromStdString(site->BaseUrl());
    QTemporaryDir dir;
    QFile list(dir.filePath(QStringLiteral("list.txt")));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < identifiers; ++i)
        list.write(QByteArray::number(350000000000000LL + i) + '\n');
    list.close();

    for (int i = 0; i < kWarmUpLookups; ++i)
        AloneMicros(base);
    std::vector<double> alone;
    std::vector<double> batched;
    std::vector<double> singles;
    const QString table = dir.filePath(QStringLiteral("table.csv"));
    for (int run = 0; run < runs; ++run) {
        // The two take turns at going first, so neither always finds the site warmed up.
        if (run % 2 == 1)
            batched.push_back(BatchMicrosPerLookup(base, list.fileName(), table, identifiers));
        double sum = 0;
        for (int i = 0; i < identifiers; ++i) {
            singles.push_back(AloneMicros(base));
            sum += singles.back();
        }
        alone.push_back(sum / identifiers);
        if (run % 2 == 0)
            batched.push_back(BatchMicrosPerLookup(base, list.fileName(), table, identifiers));
    }
    const double aloneMedian = Median(alone);
    const double batchMedian = Median(batched);
    std::printf("%d identifiers, %d runs, mean microseconds per device lookup over a run\n",
                identifiers, runs);
    std::printf("alone, median run              %10.0f  (single lookups' median %.0f)\n",
                aloneMedian, Median(singles));
    std::printf("in a batch, median run         %10.0f\n", batchMedian);
    std::printf("ratio                          %9.2fx\n", batchMedian / aloneMedian);
    return 0;
}

} // namespace
} // namespace xjt::bench

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The lookup alone keeps what its requests keep from one to the next, as the window's.
    xjt::ThreadKept kept;
    const xjt::ThreadKept::Lend lent(kept);
    const int identifiers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    return xjt::bench::Run(identifiers, runs);
}
