#include "RecordJournal.h"

#include "JsonLines.h"
#include "OutputTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace xjt::batch {

namespace {

// False when `code` is none of OutcomeCode's words; "skipped" is no outcome.
bool OutcomeFromCode(const QString& code, std::optional<LookupOutcome>& outcome) {
    static const QHash<QString, LookupOutcome> outcomes{
        {QStringLiteral("rows"), LookupOutcome::Rows},
        {QStringLiteral("notice"), LookupOutcome::Notice},
        {QStringLiteral("no-rows"), LookupOutcome::NoRows},
        {QStringLiteral("no-token"), LookupOutcome::NoToken},
        {QStringLiteral("network-failure"), LookupOutcome::NetworkFailure},
    };
    outcome.reset();
    if (const auto found = outcomes.constFind(code); found != outcomes.cend())
        outcome = *found;
    return outcome || code == QStringLiteral("skipped");
}

// What the system said, in the words a user of the program reads.
QString SystemError(int code) {
    switch (code) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("磁盘已满");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限，或文件正被其他程序占用");
    case EROFS:
        return QStringLiteral("磁盘只读");
    default:
        return qt_error_string(code);
    }
}

int OpenForAppending(const QString& path) {
#ifdef _WIN32
    return _wopen(reinterpret_cast<const wchar_t*>(path.utf16()),
                  _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
#else
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                  0666);
#endif
}

bool WriteAll(int fd, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
#ifdef _WIN32
        const int written = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
#else
        const ssize_t written = ::write(fd, bytes.data(), static_cast<std::size_t>(bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
#endif
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

bool SyncToDisk(int fd) {
#ifdef _WIN32
    return _commit(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

// The identifier a cut line names, when it got that far, for the note that drops it.
QString CutIdentifier(const QByteArray& line) {
    const QByteArray key = "\"identifier\":\"";
    const qsizetype start = line.indexOf(key);
    const qsizetype end = start < 0 ? -1 : line.indexOf('"', start + key.size());
    if (end < 0)
        return {};
    return QStringLiteral("：%1 会重新查询")
        .arg(QString::fromUtf8(line.sliced(start + key.size(), end - start - key.size())));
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

RecordJournal::Descriptor::~Descriptor() {
    if (fd >= 0) {
#ifdef _WIN32
        _close(fd);
#else
        ::close(fd);
#endif
    }
}

RecordJournal::RecordJournal(QString path)
    : path_(std::move(path)) {}

std::unique_ptr<RecordJournal> RecordJournal::Open(const QString& path, bool resume,
                                                   QString& error) {
    std::unique_ptr<RecordJournal> journal(new RecordJournal(path));
    error = resume && QFile::exists(path) ? journal->ReadBack() : journal->Start();
    if (error.isEmpty()) {
        journal->out_.fd = OpenForAppending(path);
        if (journal->out_.fd < 0)
            error = CannotWriteMessage(path, SystemError(errno));
    }
    if (!error.isEmpty())
        journal.reset();
    return journal;
}

QString RecordJournal::Start() {
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return CannotWriteMessage(path_, file.errorString());
    return {};
}

QString RecordJournal::ReadBack() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取记录文件 %1：%2").arg(path_, file.errorString());
    qint64 offset = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const bool whole = line.endsWith('\n');
        const std::optional<BatchRecord> record = RecordFromJsonLine(line);
        if (file.atEnd() && (!whole || !record)) {
            // The run ended while it wrote this line: the lookup is asked again.
            file.close();
            if (!QFile::resize(path_, offset))
                return CannotWriteMessage(path_, QStringLiteral("无法去掉写了一半的最后一行"));
            cutNote_ = QStringLiteral("记录文件 %1 的最后一条没有写完（上次运行中断），已去掉%2")
                           .arg(path_, CutIdentifier(line));
            break;
        }
        if (!record)
            return QStringLiteral("记录文件 %1 不是本程序写的，不能接着写").arg(path_);
        Index(record->identifier, offset);
        offset = file.pos();
    }
    return {};
}

void RecordJournal::Index(const QString& identifier, qint64 offset) {
    const auto slot = slots_.constFind(identifier);
    if (slot != slots_.cend()) {
        offsets_[static_cast<std::size_t>(*slot)] = offset;
        return;
    }
    slots_.insert(identifier, static_cast<qsizetype>(offsets_.size()));
    offsets_.push_back(offset);
}

QString RecordJournal::Append(const BatchRecord& record) {
    const QByteArray line = JsonLine(record);
#ifdef _WIN32
    const qint64 offset = _lseeki64(out_.fd, 0, SEEK_END);
#else
    const qint64 offset = ::lseek(out_.fd, 0, SEEK_END);
#endif
    if (offset < 0 || !WriteAll(out_.fd, line) || !SyncToDisk(out_.fd))
        return CannotWriteMessage(path_, SystemError(errno));
    Index(record.identifier, offset);
    return {};
}

QString RecordJournal::ForEach(const RecordVisitor& visit) const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取记录文件 %1：%2").arg(path_, file.errorString());
    for (const qint64 offset : offsets_) {
        if (!file.seek(offset))
            return QStringLiteral("无法读取记录文件 %1：%2").arg(path_, file.errorString());
        const std::optional<BatchRecord> record = RecordFromJsonLine(file.readLine());
        if (!record)
            return QStringLiteral("记录文件 %1 在运行中被改动了").arg(path_);
        visit(*record);
    }
    return {};
}

} // namespace xjt::batch
