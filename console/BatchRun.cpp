#include "BatchRun.h"

#include "ConsoleOutput.h"
#include "ExitStatus.h"
#include "StdoutTable.h"
#include "batch/BatchLookup.h"
#include "batch/DiskFile.h"
#include "batch/IdentifierList.h"
#include "batch/InputSource.h"
#include "batch/ListSource.h"
#include "batch/LookupRun.h"
#include "batch/OutputFile.h"
#include "batch/SheetTable.h"
#include "batch/XlsxOutputFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <optional>

namespace xjt::console {

namespace {

// A table written as a stream: to standard output, or to an --output that is a FIFO or a device,
// which is never replaced by a file.
struct TableStream {
    batch::ByteSink sink; // empty when it cannot be written
    QString where;
};

// The stream the table goes to, or none where --output names a file. A stream cannot be read
// back, so --resume on one is refused.
std::optional<TableStream> StreamFor(const BatchOptions& options, const BatchConsole& console,
                                     QString& error) {
    if (options.outputPath.isEmpty())
        return TableStream{console.table, QStringLiteral("标准输出")};
    if (!batch::IsStream(options.outputPath))
        return std::nullopt;
    if (options.resume) {
        error = QStringLiteral("输出 %1 不是普通文件（是设备或管道），不能用 --resume 接着写")
                    .arg(options.outputPath);
        return TableStream{};
    }
    return TableStream{OpenStreamOutput(options.outputPath, error),
                       QStringLiteral("输出文件 %1").arg(options.outputPath)};
}

// With --keep-columns the records go to a journal, as for a workbook, and the table giving the
// list back is made from it; without, nothing (a workbook is made as usual).
batch::XlsxOutputFile::TableMaker SheetMaker(const BatchOptions& options,
                                             const batch::ListSheet& sheet) {
    if (!options.keepColumns)
        return {};
    return [format = options.format, sheet](const QString& path, const batch::RecordReplay& replay,
                                            const batch::WaitNotice& notice) {
        return batch::WriteSheetTable(path, format, sheet, replay, notice);
    };
}

std::unique_ptr<batch::OutputTable> OpenTable(const BatchOptions& options,
                                              const BatchConsole& console,
                                              const batch::ListSheet& sheet, QString& error) {
    const batch::XlsxOutputFile::TableMaker make = SheetMaker(options, sheet);
    const bool journalled = make || options.format == batch::OutputFormat::Xlsx;
    if (const std::optional<TableStream> stream = StreamFor(options, console, error)) {
        if (!stream->sink)
            return nullptr;
        if (journalled)
            return batch::XlsxOutputFile::OpenForStream(stream->sink, error, stream->where, make);
        return StdoutTable::Open(options.format, stream->sink, error, stream->where);
    }
    if (journalled)
        return batch::XlsxOutputFile::Open(options.outputPath, options.resume, error,
                                           console.message, !options.force, make);
    return batch::OutputFile::Open(
        options.outputPath, {options.format, options.resume, true, console.message, !options.force},
        error);
}

bool IsStandardInput(const QString& path) {
    return path.isEmpty() || path == QStringLiteral("-");
}

} // namespace

BatchRun::BatchRun(BatchOptions options, BatchConsole console)
    : options_(std::move(options))
    , console_(std::move(console)) {}

// Why the output file must not be written, before anything is read or written.
QString BatchRun::Refusal() const {
    if (options_.outputPath.isEmpty() || IsStandardInput(options_.inputPath))
        return {};
    const std::optional<batch::FileIdentity> input = batch::IdentityOf(options_.inputPath);
    if (input && input == batch::IdentityOf(options_.outputPath))
        return QStringLiteral("输出文件 %1 就是输入文件 %2，写表格会把号码清单覆盖掉；"
                              "请换一个输出文件")
            .arg(options_.outputPath, options_.inputPath);
    return {};
}

int BatchRun::Prepare() {
    if (const QString refusal = Refusal(); !refusal.isEmpty()) {
        console_.message(refusal + u'\n');
        return kUsageError;
    }
    const batch::InputBytes input = batch::ReadInput(options_.inputPath);
    if (!input.error.isEmpty()) {
        console_.message(input.error + u'\n');
        return kUsageError;
    }
    const QString name =
        IsStandardInput(options_.inputPath) ? QStringLiteral("标准输入") : options_.inputPath;
    const batch::ReadingChoices choices{options_.restoreZeros};
    batch::ListRead list = batch::ReadList(input.bytes, name, options_.column, choices);
    if (list.identifiers.isEmpty() && !list.error.isEmpty()) {
        // As the list window offers the column that holds identifiers first.
        const int column = options_.column;
        const batch::LikelyColumn likely =
            batch::FindIdentifierColumn(batch::FirstListRows(input.bytes, 8));
        if (likely.identifiers > 0 && likely.column != column) {
            if (options_.columnGiven || column != 1) {
                console_.message(QStringLiteral("%1；第%2列看起来是号码，请用 --column %2\n")
                                     .arg(list.error)
                                     .arg(likely.column));
                return kUsageError;
            }
            console_.message(QStringLiteral("第%1列里没有号码，第%2列看起来是号码，改查第%2列"
                                            "（也可以用 --column 指定）\n")
                                 .arg(column)
                                 .arg(likely.column));
            list = batch::ReadList(input.bytes, name, likely.column, choices);
        }
    }
    for (const QString& note : list.notes)
        console_.message(note + u'\n');
    if (!list.error.isEmpty()) {
        console_.message(list.error + u'\n');
        return kUsageError;
    }
    zerosRestored_ = list.zerosRestored;
    zerosLost_ = static_cast<int>(list.lostZeros.size());
    if (zerosLost_ > 0)
        console_.message(
            QStringLiteral("这%1个号码按原样查询；加上 --restore-zero 可补上开头的0再查\n")
                .arg(zerosLost_));
    QString error;
    table_ = OpenTable(options_, console_, list.sheet, error);
    if (!table_) {
        console_.message(error + u'\n');
        return kUsageError;
    }
    for (const QString& note : table_->Notes())
        console_.message(note + u'\n');
    for (const QString& identifier : list.identifiers) {
        if (!table_->Holds(identifier))
            identifiers_ << identifier;
    }
    if (identifiers_.size() < list.identifiers.size())
        console_.message(QStringLiteral("输出文件里已有%1个号码的结果，跳过\n")
                             .arg(list.identifiers.size() - identifiers_.size()));
    return kAllAnswered;
}

namespace {

// The batch's list for the core run: the identifiers in order, each record written to the
// table before the next lookup starts.
class TableQueue : public batch::RunQueue {
public:
    TableQueue(const QStringList& identifiers, const BatchOptions& options,
               batch::OutputTable& table)
        : identifiers_(identifiers)
        , options_(options)
        , table_(table) {}

    std::optional<batch::QueuedLookup> Next() override {
        if (next_ >= identifiers_.size())
            return std::nullopt;
        const QString& identifier = identifiers_[next_];
        const batch::IdentifierKind kind = options_.kind.value_or(batch::GuessKind(identifier));
        const bool skip = options_.skipInvalid && kind == batch::IdentifierKind::Device &&
                          batch::ImeiCheckDigit(identifier) == batch::CheckDigit::Invalid;
        return batch::QueuedLookup{identifier, kind, skip};
    }
    void Started(const batch::QueuedLookup&) override {}
    void Abandoned(const batch::QueuedLookup&) override {}
    QString Keep(const batch::BatchRecord& record) override {
        QString error = table_.Write(record);
        if (error.isEmpty())
            ++next_;
        return error;
    }

private:
    const QStringList& identifiers_;
    const BatchOptions& options_;
    batch::OutputTable& table_;
    qsizetype next_ = 0;
};

// How often a raised stop flag (a signal handler may only set it) is looked at.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

} // namespace

int BatchRun::Run(const std::atomic<bool>& stopRaised) {
    const batch::LookupSite site{options_.queryBaseUrl, options_.serviceBaseUrl};
    Progress progress(console_.message, options_.quiet ? Progress::Mode::Quiet : console_.progress,
                      static_cast<int>(identifiers_.size()));
    TableQueue queue(identifiers_, options_, *table_);
    batch::LookupRun run(site, queue);
    run.SetPause(options_.pause);
    progress.SetTimeLeft([&run](int remaining) { return run.TimeLeft(remaining); });
    run.SetWhenSiteDown(options_.keepGoing ? batch::LookupRun::WhenSiteDown::GoOn
                                           : batch::LookupRun::WhenSiteDown::Stop);
    int answered = 0;
    QStringList failed;
    batch::KindCounts kinds{};
    QString keepError;
    QObject::connect(&run, &batch::LookupRun::LookupStarted,
                     [&](const batch::QueuedLookup& lookup) { progress.Begin(lookup.identifier); });
    QObject::connect(&run, &batch::LookupRun::LookupEnded, [&](const batch::BatchRecord& record) {
        ++kinds[static_cast<std::size_t>(batch::KindOf(record))];
        if (batch::Answered(record))
            ++answered;
        else
            failed << record.identifier;
        progress.Done(record.identifier, batch::OutcomeWords(record), !batch::Answered(record));
    });
    QObject::connect(&run, &batch::LookupRun::StillWaiting, [&](std::chrono::seconds waited) {
        if (!options_.quiet && run.InFlight())
            console_.message(QStringLiteral("%1：查询网站已%2秒没有回应，仍在等待\n")
                                 .arg(run.InFlight()->identifier)
                                 .arg(waited.count()));
    });
    QObject::connect(&run, &batch::LookupRun::KeepFailed,
                     [&](const QString& error) { keepError = error; });
    QEventLoop loop;
    QObject::connect(&run, &batch::LookupRun::Ended, &loop, &QEventLoop::quit);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, [&] {
        if (stopRaised.load(std::memory_order_relaxed))
            run.Stop();
    });
    if (!stopRaised.load(std::memory_order_relaxed) && !identifiers_.isEmpty()) {
        stopPoll.start(kStopPoll);
        run.Start();
        loop.exec();
    }
    const bool interrupted = stopRaised.load(std::memory_order_relaxed) ||
                             run.LastEnd() == batch::LookupRun::End::Stopped;
    const bool siteDown = run.LastEnd() == batch::LookupRun::End::SiteDown;
    if (!keepError.isEmpty()) {
        progress.End(QStringLiteral("写入失败"));
        console_.message(keepError + u'\n');
        return kUsageError;
    }
    progress.End(interrupted ? QStringLiteral("已中断")
                 : siteDown  ? QStringLiteral("已停止")
                             : QStringLiteral("完成"));
    if (const QString error = table_->Finish(); !error.isEmpty()) {
        console_.message(error + u'\n');
        return kUsageError;
    }
    if (siteDown)
        console_.message(
            QStringLiteral("查询网站连续%1次无法访问，已停止查询：网站恢复后再运行一次并加上 "
                           "--resume 接着查询（加 --keep-going 则不停止）\n")
                .arg(batch::LookupRun::kFailuresInARow));
    if (!options_.quiet)
        Summarise(answered, failed, kinds, interrupted);
    if (interrupted)
        return kInterrupted;
    return failed.isEmpty() ? kAllAnswered : kSomeFailed;
}

void BatchRun::Summarise(int answered, const QStringList& failed, const batch::KindCounts& kinds,
                         bool interrupted) {
    constexpr qsizetype kNamed = 5;
    QString summary = interrupted ? QStringLiteral("已中断：完成的查询都已写入。") : QString();
    summary += QStringLiteral("本次查询%1个号码").arg(answered + failed.size());
    // In the words of the list window's 状态 column.
    if (const QString counts = batch::KindCountWords(kinds); !counts.isEmpty())
        summary += QStringLiteral("（%1）").arg(counts);
    summary += QStringLiteral("：%1个得到回答").arg(answered);
    if (!failed.isEmpty()) {
        summary += QStringLiteral("，%1个失败（%2%3）")
                       .arg(failed.size())
                       .arg(failed.mid(0, kNamed).join(u'、'),
                            failed.size() > kNamed ? QStringLiteral(" 等") : QString());
    }
    summary +=
        options_.outputPath.isEmpty()
            ? QStringLiteral("；表格已写到标准输出")
            : QStringLiteral("；表格在 %1")
                  .arg(QDir::toNativeSeparators(QFileInfo(options_.outputPath).absoluteFilePath()));
    if (interrupted && !options_.outputPath.isEmpty())
        summary +=
            QStringLiteral("（再运行一次并加上 --resume 可接着查询%1）")
                .arg(failed.isEmpty() ? QString() : QStringLiteral("，并重新查询失败的号码"));
    else if (!failed.isEmpty() && !options_.outputPath.isEmpty())
        summary += QStringLiteral("（再运行一次并加上 --resume 可重新查询失败的号码）");
    if (zerosRestored_ > 0)
        summary += QStringLiteral("；%1个只有14位的号码已补上开头的0（--restore-zero）")
                       .arg(zerosRestored_);
    if (zerosLost_ > 0)
        summary += QStringLiteral("；%1个只有14位的号码可能被 Excel 去掉了开头的0，按原样查询"
                                  "（加上 --restore-zero 可补上）")
                       .arg(zerosLost_);
    console_.message(summary + u'\n');
}

int RunBatch(BatchOptions options, BatchConsole console, const std::atomic<bool>& stop) {
    BatchRun run(std::move(options), std::move(console));
    if (const int status = run.Prepare(); status != kAllAnswered)
        return status;
    return run.Run(stop);
}

} // namespace xjt::console
