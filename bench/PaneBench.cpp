// Text pane benchmark (xjt_pane_bench): the time from a lookup writing its result into the pane
// to the pane having laid it out and painted it, for hostile row values and pages.
//
//   xjt_pane_bench [Google Benchmark flags]     offscreen unless QT_QPA_PLATFORM says otherwise

#include "window/CjkFont.h"
#include "window/MemoEdit.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace xjt::bench {
namespace {

constexpr qsizetype kKiB = 1024;
constexpr qsizetype kMiB = 1024 * kKiB;

// One row whose value runs to `units` code units: one unbroken word, or words and spaces.
QString Row(qsizetype units, bool wordy) {
    const QString piece = wordy ? QStringLiteral("abcdefg ") : QStringLiteral("ABCDEFGH");
    return QStringLiteral("型号:") + piece.repeated(units / piece.size());
}

// Short rows, as a page of many rows gives them, up to `units` code units.
QString ManyRows(qsizetype units) {
    const QString row = QStringLiteral("激活状态:已激活\r\n");
    return row.repeated(units / row.size());
}

// Rows of 4096 code units without a space, the longest a pane shows whole, up to `units`.
QString LongRows(qsizetype units) {
    const QString row = QString(4094, QLatin1Char('A')) + QStringLiteral("\r\n");
    return row.repeated(units / row.size());
}

// The pane as the window has it: its font and size, shown.
void ShowInPane(benchmark::State& state, const QString& result) {
    MemoEdit pane;
    pane.setFont(SongTiFont(12));
    pane.setFixedSize(622, 270);
    pane.show();
    for (auto _ : state) {
        state.PauseTiming();
        pane.Clear();
        QApplication::processEvents();
        state.ResumeTiming();
        pane.AddLine(result);
        benchmark::DoNotOptimize(pane.grab());
    }
    state.SetBytesProcessed(state.iterations() * result.size() * qsizetype(sizeof(QChar)));
}

void Unbreakable(benchmark::State& state) {
    ShowInPane(state, Row(state.range(0), false));
}
void Wordy(benchmark::State& state) {
    ShowInPane(state, Row(state.range(0), true));
}
void ShortRows(benchmark::State& state) {
    ShowInPane(state, ManyRows(state.range(0)));
}
void LongRows(benchmark::State& state) {
    ShowInPane(state, LongRows(state.range(0)));
}

// 64 MiB: a page at the body cap, in code units.
BENCHMARK(Unbreakable)
    ->Arg(64 * kKiB)
    ->Arg(kMiB)
    ->Arg(8 * kMiB)
    ->Arg(64 * kMiB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Wordy)
    ->Arg(64 * kKiB)
    ->Arg(kMiB)
    ->Arg(8 * kMiB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ShortRows)->Arg(8 * kMiB)->Arg(64 * kMiB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LongRows)->Arg(8 * kMiB)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace xjt::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
