#include "BatchRun.h"

#include "ExitStatus.h"
#include "StdoutTable.h"
#include "batch/BatchLookup.h"
#include "batch/DiskFile.h"
#include "batch/IdentifierList.h"
#include "batch/InputDecoding.h"
#include "batch/InputSource.h"
#include "batch/OutputFile.h"
#include "batch/XlsxList.h"
#include "batch/XlsxOutputFile.h"

#include <QFileInfo>

namespace xjt::console {

namespace {

std::unique_ptr<batch::OutputTable> OpenTable(const BatchOptions& options,
                                              const BatchConsole& console, QString& error) {
    if (options.format == batch::OutputFormat::Xlsx)
        return options.outputPath.isEmpty()
                   ? batch::XlsxOutputFile::OpenForStream(console.table, error)
                   : batch::XlsxOutputFile::Open(options.outputPath, options.resume, error,
                                                 console.message);
    if (options.outputPath.isEmpty())
        return StdoutTable::Open(options.format, console.table, error);
    return batch::OutputFile::Open(options.outputPath,
                                   {options.format, options.resume, true, console.message}, error);
}

batch::BatchRecord SkippedRecord(const QString& identifier) {
    batch::BatchRecord record;
    record.identifier = identifier;
    record.checkDigit = batch::CheckDigit::Invalid;
    return record;
}

bool IsStandardInput(const QString& path) {
    return path.isEmpty() || path == QStringLiteral("-");
}

struct ListRead {
    batch::IdentifierList list; // with the workbook's notes first
    QString error;              // why the list cannot be read
};

// Column `column` of the list in `bytes`, a workbook or text, read by the core's rules.
ListRead ReadColumn(const QByteArray& bytes, const QString& name, int column,
                    batch::ReadingChoices choices) {
    if (batch::LooksLikeZip(bytes)) {
        const batch::XlsxListText sheet = batch::ReadXlsxList(bytes, column);
        if (!sheet.error.isEmpty())
            return {{}, QStringLiteral("无法读取 %1：%2").arg(name, sheet.error)};
        batch::IdentifierList list = batch::ReadIdentifiers(sheet.text, 1, choices);
        list.notes = sheet.notes + list.notes;
        return {std::move(list), {}};
    }
    const std::optional<QString> text = batch::DecodeInput(bytes);
    if (!text)
        return {{}, QStringLiteral("无法读取 %1：%2").arg(name, batch::UnreadableReason(bytes))};
    return {batch::ReadIdentifiers(*text, column, choices), {}};
}

// The first rows of the list, cell by cell: where a column of identifiers is looked for.
QList<QStringList> FirstRows(const QByteArray& bytes) {
    constexpr int kRows = 8;
    constexpr int kColumns = 26;
    if (batch::LooksLikeZip(bytes))
        return batch::ReadXlsxPreview(bytes, kRows, kColumns).rows;
    return batch::FirstRecords(batch::DecodeInput(bytes).value_or(QString()), kRows);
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
    ListRead read = ReadColumn(input.bytes, name, options_.column, choices);
    int column = options_.column;
    if (read.error.isEmpty() && read.list.identifiers.isEmpty()) {
        // As the list window offers the column that holds identifiers first.
        const batch::LikelyColumn likely = batch::FindIdentifierColumn(FirstRows(input.bytes));
        if (likely.identifiers > 0 && likely.column != column) {
            if (options_.columnGiven || column != 1) {
                console_.message(QStringLiteral("没有可查询的号码：%1 第%2列里没有一个号码；"
                                                "第%3列看起来是号码，请用 --column %3\n")
                                     .arg(name)
                                     .arg(column)
                                     .arg(likely.column));
                return kUsageError;
            }
            console_.message(QStringLiteral("第%1列里没有号码，第%2列看起来是号码，改查第%2列"
                                            "（也可以用 --column 指定）\n")
                                 .arg(column)
                                 .arg(likely.column));
            column = likely.column;
            read = ReadColumn(input.bytes, name, column, choices);
        }
    }
    if (!read.error.isEmpty()) {
        console_.message(read.error + u'\n');
        return kUsageError;
    }
    const batch::IdentifierList& list = read.list;
    for (const QString& note : list.notes)
        console_.message(note + u'\n');
    if (list.identifiers.isEmpty()) {
        console_.message(
            QStringLiteral("没有可查询的号码：%1 第%2列里没有一个号码\n").arg(name).arg(column));
        return kUsageError;
    }
    zerosRestored_ = list.zerosRestored;
    zerosLost_ = static_cast<int>(list.lostZeros.size());
    if (zerosLost_ > 0)
        console_.message(
            QStringLiteral("这%1个号码按原样查询；加上 --restore-zero 可补上开头的0再查\n")
                .arg(zerosLost_));
    QString error;
    table_ = OpenTable(options_, console_, error);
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

int BatchRun::Run(const std::atomic<bool>& stopRaised) {
    const batch::StopFlag stop(stopRaised);
    const batch::LookupSite site{options_.queryBaseUrl, options_.serviceBaseUrl};
    Progress progress(console_.message, options_.quiet ? Progress::Mode::Quiet : console_.progress,
                      static_cast<int>(identifiers_.size()));
    bool looked = false;
    bool interrupted = false;
    int answered = 0;
    QStringList failed;
    for (const QString& identifier : identifiers_) {
        const batch::IdentifierKind kind = options_.kind.value_or(batch::GuessKind(identifier));
        const bool skip = options_.skipInvalid && kind == batch::IdentifierKind::Device &&
                          batch::ImeiCheckDigit(identifier) == batch::CheckDigit::Invalid;
        if (!skip && looked && !stop.Pause(options_.pause)) {
            interrupted = true;
            break;
        }
        if (stop.Raised()) {
            interrupted = true;
            break;
        }
        progress.Begin(identifier);
        const batch::BatchRecord record =
            skip ? SkippedRecord(identifier) : LookUp(identifier, kind, site, stop);
        looked = looked || !skip;
        if (record.outcome == LookupOutcome::Abandoned) {
            interrupted = true;
            break;
        }
        if (const QString error = table_->Write(record); !error.isEmpty()) {
            progress.End(QStringLiteral("写入失败"));
            console_.message(error + u'\n');
            return kUsageError;
        }
        if (batch::Answered(record))
            ++answered;
        else
            failed << identifier;
        progress.Done(identifier, batch::OutcomeWords(record), !batch::Answered(record));
    }
    progress.End(interrupted ? QStringLiteral("已中断") : QStringLiteral("完成"));
    if (const QString error = table_->Finish(); !error.isEmpty()) {
        console_.message(error + u'\n');
        return kUsageError;
    }
    if (!options_.quiet)
        Summarise(answered, failed, interrupted);
    if (interrupted)
        return kInterrupted;
    return failed.isEmpty() ? kAllAnswered : kSomeFailed;
}

void BatchRun::Summarise(int answered, const QStringList& failed, bool interrupted) {
    constexpr qsizetype kNamed = 5;
    QString summary = interrupted ? QStringLiteral("已中断：完成的查询都已写入。") : QString();
    summary += QStringLiteral("本次查询%1个号码：%2个得到回答")
                   .arg(answered + failed.size())
                   .arg(answered);
    if (!failed.isEmpty()) {
        summary += QStringLiteral("，%1个失败（%2%3）")
                       .arg(failed.size())
                       .arg(failed.mid(0, kNamed).join(u'、'),
                            failed.size() > kNamed ? QStringLiteral(" 等") : QString());
    }
    summary +=
        options_.outputPath.isEmpty()
            ? QStringLiteral("；表格已写到标准输出")
            : QStringLiteral("；表格在 %1").arg(QFileInfo(options_.outputPath).absoluteFilePath());
    if (!failed.isEmpty() && !options_.outputPath.isEmpty())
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
