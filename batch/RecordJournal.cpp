#include "RecordJournal.h"
#include "SystemError.h"

#include "DiskFile.h"
#include "JsonLines.h"
#include "OutputTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace xjt::batch {

namespace {

// The identifier a cut line names, when it got that far.
QString CutIdentifier(const QByteArray& line) {
    const QByteArray key = "\"identifier\":\"";
    const qsizetype start = line.indexOf(key);
    const qsizetype end = start < 0 ? -1 : line.indexOf('"', start + key.size());
    if (end < 0)
        return {};
    return QString::fromUtf8(line.sliced(start + key.size(), end - start - key.size()));
}

} // namespace

std::optional<BatchRecord> RecordFromJsonLine(QByteArrayView line) {
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue identifier = object.value(QStringLiteral("identifier"));
    BatchRecord record;
    if (!identifier.isString() ||
        !OutcomeFromCode(object.value(QStringLiteral("status")).toString(), record.outcome))
        return std::nullopt;
    record.identifier = identifier.toString();
    record.kind = object.value(QStringLiteral("kind")).toString() == KindCode(IdentifierKind::Iccid)
                      ? IdentifierKind::Iccid
                      : IdentifierKind::Device;
    const QString check = object.value(QStringLiteral("checkDigit")).toString();
    record.checkDigit = check == QStringLiteral("valid")     ? CheckDigit::Valid
                        : check == QStringLiteral("invalid") ? CheckDigit::Invalid
                                                             : CheckDigit::NotImei;
    if (record.outcome == LookupOutcome::Notice)
        record.notice = object.value(QStringLiteral("outcome")).toString();
    record.offerUrl = object.value(QStringLiteral("offer")).toString();
    for (const QJsonValue row : object.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray pair = row.toArray();
        record.rows.emplace_back(pair.at(0).toString(), pair.at(1).toString());
    }
    for (const QJsonValue line : object.value(QStringLiteral("pane")).toArray())
        record.paneLines << line.toString();
    return record;
}

JournalReadBack ReadJournalBack(QIODevice& file) {
    JournalReadBack back;
    int number = 0;
    while (!file.atEnd()) {
        const qint64 offset = file.pos();
        const QByteArray line = file.readLine();
        ++number;
        if (line.isEmpty())
            break; // a read error: the caller sees it on the file
        if (!line.endsWith('\n')) {
            // The run ended while it wrote this line (a line is written whole, then synced): the
            // lookup is asked again.
            back.torn = true;
            back.tornIdentifier = CutIdentifier(line);
            break;
        }
        back.kept = file.pos();
        if (std::optional<BatchRecord> record = RecordFromJsonLine(line))
            back.records.push_back({record->identifier, Answered(*record), offset});
        else if (!line.trimmed().isEmpty())
            back.unreadable.push_back(number);
    }
    return back;
}

RecordJournal::RecordJournal(QString path)
    : path_(path)
    , file_(std::move(path), {}) {}

std::unique_ptr<RecordJournal> RecordJournal::Open(const QString& path, bool resume,
                                                   QString& error) {
    std::unique_ptr<RecordJournal> journal(new RecordJournal(path));
    error = resume && QFile::exists(path) ? journal->ReadBack() : journal->Start();
    if (!error.isEmpty())
        journal.reset();
    return journal;
}

QString RecordJournal::Start() {
    return file_.Replace(QByteArrayView());
}

QString RecordJournal::ReadBack() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取记录文件 %1：%2")
            .arg(path_, FileErrorWords(file.errorString()));
    const JournalReadBack back = ReadJournalBack(file);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("无法读取记录文件 %1：%2")
            .arg(path_, FileErrorWords(file.errorString()));
    file.close();
    if (back.records.empty() && !back.unreadable.empty())
        return QStringLiteral("记录文件 %1 不是本程序写的，不能接着写").arg(path_);
    for (const JournalReadBack::Line& line : back.records)
        Index(line.identifier, line.answered, line.offset);
    if (!back.unreadable.empty()) {
        QStringList numbers;
        for (const int number : back.unreadable)
            numbers << QString::number(number);
        notes_ << QStringLiteral("记录文件 %1 的第%2行无法读取（不是本程序写的记录），已跳过；"
                                 "文件保留原样")
                      .arg(path_,
                           numbers.mid(0, 5).join(u'、') +
                               (numbers.size() > 5 ? QStringLiteral("等%1行").arg(numbers.size())
                                                   : QString()));
    }
    if (back.torn)
        notes_ << QStringLiteral("记录文件 %1 的最后一条没有写完（上次运行中断），已去掉%2")
                      .arg(path_, back.tornIdentifier.isEmpty()
                                      ? QString()
                                      : QStringLiteral("：%1 会重新查询").arg(back.tornIdentifier));
    if (!failed_.isEmpty())
        notes_ << QStringLiteral("输出文件里有%1个号码上次查询失败，重新查询").arg(failed_.size());
    counted_ = back.kept;
    return file_.Adopt(back.kept);
}

void RecordJournal::Index(const QString& identifier, bool answered, qint64 offset) {
    if (answered)
        failed_.remove(identifier);
    else
        failed_.insert(identifier);
    const auto slot = slots_.constFind(identifier);
    if (slot != slots_.cend()) {
        offsets_[static_cast<std::size_t>(*slot)] = offset;
        return;
    }
    slots_.insert(identifier, static_cast<qsizetype>(offsets_.size()));
    offsets_.push_back(offset);
}

QString RecordJournal::Append(const BatchRecord& record) {
    if (const QString error = Write(record); !error.isEmpty())
        return error;
    Add(record);
    return {};
}

QString RecordJournal::Write(const BatchRecord& record) {
    const qint64 offset = file_.Size();
    if (const QString error = file_.Append(JsonLine(record)); !error.isEmpty())
        return error;
    writtenAt_ = offset;
    writtenEnd_ = file_.Size();
    return {};
}

void RecordJournal::Add(const BatchRecord& record) {
    Index(record.identifier, Answered(record), writtenAt_);
    counted_ = writtenEnd_;
}

QString RecordJournal::ForEach(const RecordVisitor& visit) const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取记录文件 %1：%2")
            .arg(path_, FileErrorWords(file.errorString()));
    for (const qint64 offset : offsets_) {
        if (!file.seek(offset))
            return QStringLiteral("无法读取记录文件 %1：%2")
                .arg(path_, FileErrorWords(file.errorString()));
        const std::optional<BatchRecord> record = RecordFromJsonLine(file.readLine());
        if (!record)
            return QStringLiteral("记录文件 %1 在运行中被改动了").arg(path_);
        visit(*record);
    }
    return {};
}

} // namespace xjt::batch
