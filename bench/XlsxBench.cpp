// Excel table benchmark: the time to make the workbook anew from its journal, as the program does
// after a record and at the end, for 2000 and 20,000 records of a device lookup's rows (Chinese
// values, an offer on every third). For peak memory run one size at a time and compare:
//
//   /usr/bin/time -v xjt_xlsx_bench --benchmark_filter='/2000$'     (and '/20000$')

#include "RecordJournal.h"
#include "XlsxTable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace xjt::bench {
namespace {

batch::BatchRecord DeviceRecord(int number) {
    batch::BatchRecord record;
    record.identifier = QStringLiteral("3569380356%1").arg(number, 5, 10, QChar(u'0'));
    record.checkDigit = batch::CheckDigit::Valid;
    record.outcome = LookupOutcome::Rows;
    record.rows = {{QStringLiteral("型号"), QStringLiteral("iPhone 6s Plus 玫瑰金 64GB")},
                   {QStringLiteral("激活状态"), QStringLiteral("已激活")},
                   {QStringLiteral("保修状态"), QStringLiteral("保修已过期，可购买延保服务")},
                   {QStringLiteral("生产日期"), QStringLiteral("2016-03-02")},
                   {QStringLiteral("销售地区"), QStringLiteral("中国大陆")}};
    if (number % 3 == 0)
        record.offerUrl = QStringLiteral("http://127.0.0.1:18620/service/url.asp?buy=imei");
    record.paneLines = {QStringLiteral("正在查询苹果信息"), QStringLiteral("查询结束")};
    return record;
}

void BM_RemakeWorkbook(benchmark::State& state) {
    QTemporaryDir dir;
    QString error;
    const std::unique_ptr<batch::RecordJournal> journal =
        batch::RecordJournal::Open(dir.filePath(QStringLiteral("t.xlsx.jsonl")), false, error);
    if (!journal) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    for (int number = 0; number < state.range(0); ++number)
        journal->Append(DeviceRecord(number));
    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    for (auto _ : state) {
        error = batch::WriteXlsxTable(
            path, [&](const batch::RecordVisitor& visit) { return journal->ForEach(visit); });
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["records"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RemakeWorkbook)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace xjt::bench

BENCHMARK_MAIN();
