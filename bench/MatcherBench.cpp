// Row scan benchmark: the device row pattern over realistic, large and hostile pages, through
// the row matcher, QRegularExpression and PCRE2's JIT, against a one-pass floor.
//
//   xjt_bench [benchmark flags]   figures in MB/s of UTF-16 text
//   xjt_bench --check             rows found and errors per engine and page, with one run's time

#include "BenchPages.h"
#include "Engines.h"
#include "match/LiteralSearch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xjt::bench {
namespace {

constexpr qsizetype kKB = 1024 / 2; // code units in a KB of UTF-16
constexpr qsizetype kMB = 1024 * kKB;

using Scan = std::function<ScanResult(QStringView)>;

// An engine builds a scanner for the device row pattern.
struct Engine {
    const char* name;
    std::function<Scan()> build;
};

const std::vector<Engine>& Engines() {
    static const std::vector<Engine> engines = {
        {"rowmatcher",
         [] {
             auto pattern = std::make_shared<RowPattern>(kDeviceRowPattern);
             return Scan(
                 [pattern](QStringView page) { return ScanWithRowMatcher(*pattern, page); });
         }},
        {"qregularexpression",
         [] {
             auto scanner = std::make_shared<QtRegexScanner>(kDeviceRowPattern);
             return Scan([scanner](QStringView page) { return scanner->Scan(page); });
         }},
        {"pcre2-jit",
         [] {
             auto scanner = std::make_shared<Pcre2Scanner>(kDeviceRowPattern);
             return Scan([scanner](QStringView page) { return scanner->Scan(page); });
         }},
        {"floor",
         [] {
             return Scan([](QStringView page) {
                 ScanResult result;
                 result.checksum = CountOpenBrackets(page);
                 return result;
             });
         }},
    };
    return engines;
}

// The row matcher held to one search path; the plain "rowmatcher" takes the widest there is.
struct PathEngine {
    SearchPath path;
    std::string name;
};

std::vector<PathEngine> PathEngines() {
    std::vector<PathEngine> engines;
    for (SearchPath path : {SearchPath::Avx2, SearchPath::Sse2, SearchPath::Portable}) {
        if (SearchPathAvailable(path)) {
            engines.push_back({path, std::string("rowmatcher-") + SearchPathName(path)});
        }
    }
    return engines;
}

struct Page {
    const char* kind;
    QString (*make)(qsizetype);
    qsizetype size;

    std::string Name() const {
        const std::string sizeName =
            size >= kMB ? std::to_string(size / kMB) + "MB" : std::to_string(size / kKB) + "KB";
        return std::string(kind) + "/" + sizeName;
    }
    const QString& Text() const {
        static std::map<std::string, QString> built;
        QString& text = built[Name()];
        if (text.isEmpty()) {
            text = make(size);
        }
        return text;
    }
};

const Page kRealistic{"realistic", RealisticPage, 50 * kKB};
const Page kLarge{"large", LargePage, 5 * kMB};
const std::vector<Page> kHostile = {
    {"open-rows", OpenRowsPage, 100 * kKB},   {"open-rows", OpenRowsPage, kMB},
    {"open-rows", OpenRowsPage, 10 * kMB},    {"unclosed-rows", UnclosedRowsPage, 100 * kKB},
    {"unclosed-rows", UnclosedRowsPage, kMB}, {"unclosed-rows", UnclosedRowsPage, 10 * kMB},
    {"long-value", LongValuePage, 100 * kKB}, {"long-value", LongValuePage, kMB},
    {"long-value", LongValuePage, 10 * kMB},
};

// `parse` builds the engine for every page; otherwise it is built once and only the scan is timed,
// as the readers run their patterns, each made ready once.
void Register(const char* mode, const Engine& engine, const Page& page, bool parse) {
    const std::string name = std::string(mode) + "/" + engine.name + "/" + page.Name();
    benchmark::RegisterBenchmark(name.c_str(), [&engine, page, parse](benchmark::State& state) {
        const QString& text = page.Text();
        ScanResult result;
        Scan prebuilt = parse ? Scan() : engine.build();
        for (auto _ : state) {
            if (parse) {
                result = engine.build()(text);
            } else {
                result = prebuilt(text);
            }
            benchmark::DoNotOptimize(result);
        }
        state.SetBytesProcessed(state.iterations() * text.size() * 2);
        state.counters["rows"] = static_cast<double>(result.rows);
        state.counters["errors"] = static_cast<double>(result.errors);
    })->Unit(benchmark::kMicrosecond);
}

void RegisterPath(const PathEngine& engine, const Page& page) {
    const std::string name = "scan/" + engine.name + "/" + page.Name();
    benchmark::RegisterBenchmark(name.c_str(), [engine, page](benchmark::State& state) {
        const QString& text = page.Text();
        const SearchPath widest = ActiveSearchPath();
        ForceSearchPath(engine.path);
        const RowPattern pattern(kDeviceRowPattern);
        ScanResult result;
        for (auto _ : state) {
            result = ScanWithRowMatcher(pattern, text);
            benchmark::DoNotOptimize(result);
        }
        ForceSearchPath(widest);
        state.SetBytesProcessed(state.iterations() * text.size() * 2);
        state.counters["rows"] = static_cast<double>(result.rows);
    })->Unit(benchmark::kMicrosecond);
}

void RegisterAll() {
    for (const Engine& engine : Engines()) {
        Register("parse", engine, kRealistic, true);
    }
    for (const Engine& engine : Engines()) {
        Register("scan", engine, kLarge, false);
    }
    for (const PathEngine& engine : PathEngines()) {
        RegisterPath(engine, kLarge);
    }
    for (const Page& page : kHostile) {
        for (const Engine& engine : Engines()) {
            Register("scan", engine, page, false);
        }
    }
}

// Pages where the library engines give up or give nothing, with what each engine finds.
int Check() {
    const std::vector<Page> pages = {
        kRealistic,  kLarge,      {"lone-surrogate", LoneSurrogatePage, 50 * kKB}, kHostile[1],
        kHostile[4], kHostile[7], {"long-value", LongValuePage, 24 * kMB}, // a value of about 12 M
                                                                           // code units
    };
    std::printf("row matcher search path: %s\n", SearchPathName(ActiveSearchPath()));
    std::printf("%-24s %-20s %10s %8s %12s\n", "page", "engine", "rows", "errors", "ms");
    for (const Page& page : pages) {
        const QString& text = page.Text();
        for (const Engine& engine : Engines()) {
            if (std::strcmp(engine.name, "floor") == 0) {
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            const ScanResult result = engine.build()(text);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            std::printf("%-24s %-20s %10lld %8lld %12.2f  %s\n", page.Name().c_str(), engine.name,
                        static_cast<long long>(result.rows), static_cast<long long>(result.errors),
                        took.count(), qPrintable(result.problem));
        }
    }
    return 0;
}

} // namespace
} // namespace xjt::bench

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0) {
        return xjt::bench::Check();
    }
    benchmark::Initialize(&argc, argv);
    xjt::bench::RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
