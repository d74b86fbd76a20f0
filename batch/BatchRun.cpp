#include "BatchRun.h"

#include "BatchLookup.h"
#include "CsvOutputFile.h"
#include "ExitStatus.h"
#include "IdentifierList.h"
#include "InputDecoding.h"
#include "InputSource.h"
#include "JsonLinesOutputFile.h"
#include "OutcomeWords.h"
#include "StdoutTable.h"
#include "StopFlag.h"
#include "XlsxList.h"
#include "XlsxOutputFile.h"

namespace xjt::batch {

namespace {

std::unique_ptr<OutputTable> OpenTable(const BatchOptions& options, const BatchConsole& console,
                                       QString& error) {
    if (options.format == OutputFormat::Xlsx && options.outputPath.isEmpty())
        return XlsxOutputFile::OpenForStream(console.table, error);
    if (options.format == OutputFormat::Xlsx) {
        auto table = XlsxOutputFile::Open(options.outputPath, options.resume, error);
        if (table && !table->ResumeNote().isEmpty())
            console.message(table->ResumeNote() + u'\n');
        return table;
    }
    if (options.outputPath.isEmpty())
        return StdoutTable::Open(options.format, console.table, error);
    if (options.format == OutputFormat::JsonLines)
        return JsonLinesOutputFile::Open(options.outputPath, options.resume, error);
    return CsvOutputFile::Open(options.outputPath, options.resume, error);
}

// The outcome stays empty, which is how Answered and the table can tell a skipped identifier from
// one that was looked up.
BatchRecord SkippedRecord(const QString& identifier) {
    BatchRecord record;
    record.identifier = identifier;
    record.checkDigit = CheckDigit::Invalid;
    return record;
}

} // namespace

BatchRun::BatchRun(BatchOptions options, BatchConsole console)
    : options_(std::move(options))
    , console_(std::move(console)) {}

int BatchRun::Prepare() {
    const InputBytes input = ReadInput(options_.inputPath);
    if (!input.error.isEmpty()) {
        console_.message(input.error + u'\n');
        return kUsageError;
    }
    const QString name =
        options_.inputPath.isEmpty() ? QStringLiteral("标准输入") : options_.inputPath;
    std::optional<QString> text;
    int column = options_.column;
    if (LooksLikeZip(input.bytes)) {
        const XlsxListText sheet = ReadXlsxList(input.bytes, options_.column);
        if (!sheet.error.isEmpty()) {
            console_.message(QStringLiteral("无法读取 %1：%2\n").arg(name, sheet.error));
            return kUsageError;
        }
        for (const QString& note : sheet.notes)
            console_.message(note + u'\n');
        text = sheet.text;
        column = 1;
    } else {
        text = DecodeInput(input.bytes);
    }
    if (!text) {
        console_.message(
            QStringLiteral("无法识别 %1 的编码（应为UTF-8、带BOM的UTF-16或GBK文本）\n").arg(name));
        return kUsageError;
    }
    IdentifierList list = ReadIdentifiers(*text, column);
    for (const QString& note : list.notes)
        console_.message(note + u'\n');
    QString error;
    table_ = OpenTable(options_, console_, error);
    if (!table_) {
        console_.message(error + u'\n');
        return kUsageError;
    }
    for (const QString& identifier : list.identifiers) {
        if (!table_->Holds(identifier))
            identifiers_ << identifier;
    }
    if (identifiers_.size() < list.identifiers.size())
        console_.message(QStringLiteral("输出文件里已有%1个号码的结果，跳过\n")
                             .arg(list.identifiers.size() - identifiers_.size()));
    return kAllAnswered;
}

int BatchRun::Run(const std::atomic<bool>& stopRaised) {
    const StopFlag stop(stopRaised);
    const LookupSite site{options_.queryBaseUrl, options_.serviceBaseUrl};
    Progress progress(console_.message, options_.quiet ? Progress::Mode::Quiet : console_.progress,
                      static_cast<int>(identifiers_.size()));
    // Becomes true with the first real lookup, so that no pause comes before it.
    bool looked = false;
    bool failed = false;
    bool interrupted = false;
    for (const QString& identifier : identifiers_) {
        const IdentifierKind kind = options_.kind.value_or(GuessKind(identifier));
        // The check applies to devices only; with the kind set to ICCID nothing is skipped.
        const bool skip = options_.skipInvalid && kind == IdentifierKind::Device &&
                          ImeiCheckDigit(identifier) == CheckDigit::Invalid;
        // The pause stands before a lookup and not after it, so the run does not wait after the
        // last one. For a lookup, a skipped identifier and another lookup, there is one pause,
        // just before the second lookup.
        if (!skip && looked && !stop.Pause(options_.pause)) {
            interrupted = true;
            break;
        }
        // Catches a stop where no pause was made: before the first lookup and before skipped
        // identifiers.
        if (stop.Raised()) {
            interrupted = true;
            break;
        }
        progress.Begin(identifier);
        const BatchRecord record =
            skip ? SkippedRecord(identifier) : LookUp(identifier, kind, site, stop);
        looked = looked || !skip;
        // An abandoned record is not written, so a later run with --resume looks this identifier
        // up again.
        if (record.outcome == LookupOutcome::Abandoned) {
            interrupted = true;
            break;
        }
        // A table that cannot be written ends the run at once, as further answers would be lost.
        if (const QString error = table_->Write(record); !error.isEmpty()) {
            progress.End(QStringLiteral("写入失败"));
            console_.message(error + u'\n');
            return kUsageError;
        }
        failed = failed || !Answered(record);
        progress.Done(identifier, OutcomeWords(record));
    }
    progress.End(interrupted ? QStringLiteral("已中断") : QStringLiteral("完成"));
    // Finish is called after an interruption too, and its error takes precedence over the
    // interrupted status.
    if (const QString error = table_->Finish(); !error.isEmpty()) {
        console_.message(error + u'\n');
        return kUsageError;
    }
    if (interrupted) {
        console_.message(QStringLiteral("已中断：完成的查询都已写入\n"));
        return kInterrupted;
    }
    // One unanswered identifier is enough for kSomeFailed, but it does not stop the others from
    // being looked up.
    return failed ? kSomeFailed : kAllAnswered;
}

int RunBatch(BatchOptions options, BatchConsole console, const std::atomic<bool>& stop) {
    BatchRun run(std::move(options), std::move(console));
    if (const int status = run.Prepare(); status != kAllAnswered)
        return status;
    return run.Run(stop);
}

} // namespace xjt::batch
