/*
 * Sends records to a byte sink by one of two paths, chosen in Open and remembered in `csv_`. When
 * it is set, Write fills the spool file and Finish copies that file to the sink; when it is null,
 * Write feeds the sink directly and Finish has nothing left to do.
 */
#include "StdoutTable.h"
#include "batch/SystemError.h"

#include "batch/JsonLines.h"

#include <QFile>

namespace xjt::console {

namespace {

const QString kSpoolName = QStringLiteral("table.csv");

} // namespace

StdoutTable::StdoutTable(batch::ByteSink out, QString where)
    : out_(std::move(out))
    , where_(std::move(where)) {}

QString StdoutTable::Failed(const QString& why) const {
    return QStringLiteral("无法写入%1：%2").arg(where_, why);
}

std::unique_ptr<StdoutTable> StdoutTable::Open(batch::OutputFormat format, batch::ByteSink out,
                                               QString& error, QString where) {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<StdoutTable> table(new StdoutTable(std::move(out), std::move(where)));
    if (format == batch::OutputFormat::Csv) {
        // The directory is made with the object whatever the format, but only CSV depends on it,
        // so only CSV fails here.
        if (!table->spool_.isValid()) {
            error = QStringLiteral("无法建立临时文件：%1")
                        .arg(batch::FileErrorWords(table->spool_.errorString()));
            return nullptr;
        }
        table->csv_ = batch::OutputFile::Open(table->spool_.filePath(kSpoolName),
                                              {batch::OutputFormat::Csv, false, false, {}}, error);
        if (!table->csv_)
            return nullptr;
    }
    return table;
}

QString StdoutTable::Write(const batch::BatchRecord& record) {
    if (csv_)
        return csv_->Write(record);
    // An empty string from the sink means success; other text is wrapped with the stream's name.
    if (const QString error = out_(batch::JsonLine(record)); !error.isEmpty())
        return Failed(error);
    return {};
}

QString StdoutTable::Finish() {
    if (!csv_)
        return {};
    QFile file(spool_.filePath(kSpoolName));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取临时文件：%1")
            .arg(batch::FileErrorWords(file.errorString()));
    while (!file.atEnd()) {
        // Pieces of 64 KiB keep a large table out of memory: 150000 bytes go out as 65536, 65536
        // and 18928.
        if (const QString error = out_(file.read(64 * 1024)); !error.isEmpty())
            return Failed(error);
    }
    return {};
}

} // namespace xjt::console
