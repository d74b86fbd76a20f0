// The form body of a post whose field is tens of megabytes of characters that each take three
// bytes: what one pass over the text costs.

#include "net/FormEncoding.h"

#include <benchmark/benchmark.h>

namespace xjt::bench {
namespace {

void FormBodyOfAHugeField(benchmark::State& state) {
    const QStringList fields{QStringLiteral("qm_token=") +
                                 QString(state.range(0) * 1024 * 1024, u'%'),
                             QStringLiteral("postsn=013469002773804")};
    for (auto _ : state)
        benchmark::DoNotOptimize(FormBody(fields));
}

BENCHMARK(FormBodyOfAHugeField)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace xjt::bench
