#include "HistoryDatabase.h"

#include "batch/JsonLines.h"
#include "batch/RecordJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace xjt::watch {

namespace {

// SQLite's primary result codes, as Qt's driver gives them in nativeErrorCode().
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoErr = 10;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADb = 26;

// The file's mark: a database of another program's is never taken for ours.
constexpr int kApplicationId = 0x584a5457; // "XJTW"

QString Said(const QSqlError& error, const QString& path) {
    const int code = error.nativeErrorCode().toInt() & 0xff;
    const QString file = QDir::toNativeSeparators(path);
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    switch (code) {
    case kSqliteBusy:
    case kSqliteLocked:
        return QStringLiteral(
                   "历史记录文件 %1 正被另一个程序占用，暂时无法写入。请关闭占用它的程序后再试。")
            .arg(file);
    case kSqliteFull:
        return QStringLiteral("磁盘已满，历史记录文件 %1 "
                              "无法写入。请腾出磁盘空间后再试；已保存的记录不受影响。")
            .arg(file);
    case kSqliteCorrupt:
    case kSqliteNotADb:
        return QStringLiteral(
                   "历史记录文件 %1 "
                   "已损坏或不是本程序的文件，无法读取（%2）。文件保持原样，未作任何改动；"
                   "请把它移走或从备份恢复后再启动本程序。")
            .arg(file, detail);
    case kSqliteReadOnly:
    case kSqliteCantOpen:
        return QStringLiteral("无法打开历史记录文件 %1（%2）。请检查文件夹是否可写。")
            .arg(file, detail);
    case kSqliteIoErr:
        return QStringLiteral("读写历史记录文件 %1 时出错（%2）。").arg(file, detail);
    default:
        return QStringLiteral("历史记录文件 %1 出错：%2").arg(file, detail);
    }
}

// Runs one statement; empty on success.
QString Exec(QSqlQuery& query, const QString& path) {
    if (query.exec())
        return {};
    return Said(query.lastError(), path);
}

QString Exec(const QSqlDatabase& db, const QString& sql, const QString& path) {
    QSqlQuery query(db);
    if (query.exec(sql))
        return {};
    return Said(query.lastError(), path);
}

// Each step takes the schema from the version before it to its own; a file is migrated one step
// at a time, each in a transaction of its own.
const std::vector<std::vector<const char*>>& Migrations() {
    static const std::vector<std::vector<const char*>> steps{
        // 1: devices and their checks.
        {
            "CREATE TABLE devices (id INTEGER PRIMARY KEY, identifier TEXT NOT NULL UNIQUE, "
            "name TEXT NOT NULL DEFAULT '', known_iccid TEXT NOT NULL DEFAULT '', "
            "added_at INTEGER NOT NULL)",
            "CREATE TABLE checks (id INTEGER PRIMARY KEY, device_id INTEGER NOT NULL "
            "REFERENCES devices(id) ON DELETE CASCADE, checked_at INTEGER NOT NULL, "
            "succeeded INTEGER NOT NULL, record TEXT NOT NULL, event TEXT NOT NULL DEFAULT '')",
            "CREATE INDEX checks_of_device ON checks (device_id, id)",
        },
        // 2: alerts the user has not seen (no tray to show them), and the user's settings.
        {
            "ALTER TABLE checks ADD COLUMN alert_shown INTEGER NOT NULL DEFAULT 1",
            "ALTER TABLE checks ADD COLUMN cards TEXT NOT NULL DEFAULT ''",
            "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
            // The last successful check and the failures since, found without reading records.
            "CREATE INDEX checks_of_device_by_outcome ON checks (device_id, succeeded, id)",
            // The few checks whose alert is still to be shown, without reading the rest.
            "CREATE INDEX checks_alert_pending ON checks (id) WHERE alert_shown = 0",
        },
    };
    return steps;
}

Check CheckFrom(const QSqlQuery& query) {
    Check check;
    check.id = query.value(0).toLongLong();
    check.deviceId = query.value(1).toLongLong();
    check.checkedAtMs = query.value(2).toLongLong();
    check.succeeded = query.value(3).toBool();
    const QByteArray line = query.value(4).toString().toUtf8();
    if (auto record = batch::RecordFromJsonLine(line))
        check.record = std::move(*record);
    check.event = query.value(5).toString();
    check.alertShown = query.value(6).toBool();
    for (const QByteArray& card : query.value(7).toString().toUtf8().split('\n'))
        if (auto record = batch::RecordFromJsonLine(card))
            check.cards.push_back(std::move(*record));
    return check;
}

// A null QString binds as SQL's NULL, which the columns refuse: text is never absent, only empty.
QString Text(const QString& text) {
    return text.isNull() ? QString(QLatin1String("")) : text;
}

const char kCheckColumns[] =
    "SELECT id, device_id, checked_at, succeeded, record, event, alert_shown, cards FROM checks ";

} // namespace

HistoryDatabase::HistoryDatabase(QString path, QString connection)
    : path_(std::move(path))
    , connection_(std::move(connection)) {}

HistoryDatabase::~HistoryDatabase() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

std::unique_ptr<HistoryDatabase> HistoryDatabase::Open(const QString& path, QString& error) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        error = QStringLiteral(
            "缺少 Qt 的 SQLite 数据库驱动（qsqlite），无法保存历史记录。请重新安装本程序。");
        return {};
    }
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("无法创建文件夹 %1，历史记录无处保存。")
                    .arg(QDir::toNativeSeparators(info.absolutePath()));
        return {};
    }
    const QString connection =
        QStringLiteral("watch-history-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<HistoryDatabase> history(new HistoryDatabase(path, connection));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Waits a moment for another writer rather than failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open()) {
            error = Said(db.lastError(), path);
            return {};
        }
    }
    error = history->Prepare();
    if (!error.isEmpty())
        return {};
    return history;
}

QString HistoryDatabase::Prepare() {
    const QSqlDatabase db = QSqlDatabase::database(connection_);
    // Reading the header first: a file that is not SQLite's fails here, before anything is
    // written to it.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next())
        return Said(query.lastError(), path_);
    const int applicationId = query.value(0).toInt();
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return Said(query.lastError(), path_);
    const int version = query.value(0).toInt();
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema")) || !query.next())
        return Said(query.lastError(), path_);
    const bool empty = query.value(0).toInt() == 0;
    const QString file = QDir::toNativeSeparators(path_);
    if (!empty && applicationId != kApplicationId)
        return QStringLiteral(
                   "文件 %1 不是本程序的历史记录文件，无法使用。文件保持原样，未作任何改动；"
                   "请把它移走后再启动本程序。")
            .arg(file);
    if (version > kSchemaVersion)
        return QStringLiteral(
                   "历史记录文件 %1 来自更新版本的本程序，无法使用。请安装新版后再打开。")
            .arg(file);
    // A statement left open would hold a read transaction, in which the journal cannot change.
    query.finish();
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
        if (QString failed = Exec(db, QString::fromLatin1(pragma), path_); !failed.isEmpty())
            return failed;
    }
    return Migrate();
}

QString HistoryDatabase::CheckPages() const {
    QSqlQuery query(QSqlDatabase::database(connection_));
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
        return Said(query.lastError(), path_);
    if (query.value(0).toString() != u"ok")
        return QStringLiteral("历史记录文件 %1 已损坏（%2）。文件保持原样，未作任何改动；"
                              "请把它移走或从备份恢复后再启动本程序。")
            .arg(QDir::toNativeSeparators(path_), query.value(0).toString());
    return {};
}

QString HistoryDatabase::Migrate() {
    QSqlDatabase db = QSqlDatabase::database(connection_);
    const auto& steps = Migrations();
    for (;;) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
            return Said(query.lastError(), path_);
        const int version = query.value(0).toInt();
        query.finish();
        if (version >= static_cast<int>(steps.size()))
            return {};
        if (!db.transaction())
            return Said(db.lastError(), path_);
        QString failed;
        for (const char* sql : steps[static_cast<std::size_t>(version)]) {
            failed = Exec(db, QString::fromLatin1(sql), path_);
            if (!failed.isEmpty())
                break;
        }
        if (failed.isEmpty())
            failed = Exec(db, QStringLiteral("PRAGMA user_version=%1").arg(version + 1), path_);
        if (failed.isEmpty())
            failed =
                Exec(db, QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId), path_);
        if (!failed.isEmpty()) {
            db.rollback();
            return failed;
        }
        if (!db.commit()) {
            QString said = Said(db.lastError(), path_);
            db.rollback();
            return said;
        }
    }
}

QString HistoryDatabase::AddDevice(Device& device) {
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QStringLiteral(
        "INSERT INTO devices (identifier, name, known_iccid, added_at) VALUES (?, ?, ?, ?)"));
    query.addBindValue(Text(device.identifier));
    query.addBindValue(Text(device.name));
    query.addBindValue(Text(device.knownIccid));
    query.addBindValue(device.addedAtMs);
    if (QString failed = Exec(query, path_); !failed.isEmpty())
        return failed;
    device.id = query.lastInsertId().toLongLong();
    return {};
}

QString HistoryDatabase::RenameDevice(qint64 deviceId, const QString& name) {
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QStringLiteral("UPDATE devices SET name = ? WHERE id = ?"));
    query.addBindValue(Text(name));
    query.addBindValue(deviceId);
    return Exec(query, path_);
}

QString HistoryDatabase::RemoveDevice(qint64 deviceId) {
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QStringLiteral("DELETE FROM devices WHERE id = ?"));
    query.addBindValue(deviceId);
    return Exec(query, path_);
}

std::vector<Device> HistoryDatabase::Devices(QString& error) const {
    std::vector<Device> devices;
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QStringLiteral(
        "SELECT id, identifier, name, known_iccid, added_at FROM devices ORDER BY id"));
    error = Exec(query, path_);
    while (error.isEmpty() && query.next())
        devices.push_back({query.value(0).toLongLong(), query.value(1).toString(),
                           query.value(2).toString(), query.value(3).toString(),
                           query.value(4).toLongLong()});
    return devices;
}

std::optional<Device> HistoryDatabase::FindDevice(const QString& identifier, QString& error) const {
    for (Device& device : Devices(error))
        if (device.identifier == identifier)
            return std::move(device);
    return std::nullopt;
}

QString HistoryDatabase::RecordCheck(Check& check) {
    QSqlDatabase db = QSqlDatabase::database(connection_);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO checks (device_id, checked_at, succeeded, record, "
                                 "event, alert_shown, cards) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(check.deviceId);
    query.addBindValue(check.checkedAtMs);
    query.addBindValue(check.succeeded ? 1 : 0);
    query.addBindValue(QString::fromUtf8(batch::JsonLine(check.record).chopped(1)));
    query.addBindValue(Text(check.event));
    query.addBindValue(check.alertShown ? 1 : 0);
    QByteArray cards;
    for (const batch::BatchRecord& card : check.cards)
        cards += batch::JsonLine(card);
    query.addBindValue(Text(QString::fromUtf8(cards)));
    // One statement outside a transaction is its own transaction: committed, with synchronous
    // FULL, once exec returns.
    if (QString failed = Exec(query, path_); !failed.isEmpty())
        return failed;
    check.id = query.lastInsertId().toLongLong();
    return {};
}

QString HistoryDatabase::MarkAlertShown(qint64 checkId) {
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QStringLiteral("UPDATE checks SET alert_shown = 1 WHERE id = ?"));
    query.addBindValue(checkId);
    return Exec(query, path_);
}

std::vector<Check> HistoryDatabase::Checks(qint64 deviceId, QString& error) const {
    std::vector<Check> checks;
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.setForwardOnly(true);
    query.prepare(QString::fromLatin1(kCheckColumns) +
                  QStringLiteral("WHERE device_id = ? ORDER BY id"));
    query.addBindValue(deviceId);
    error = Exec(query, path_);
    while (error.isEmpty() && query.next())
        checks.push_back(CheckFrom(query));
    return checks;
}

std::optional<Check> HistoryDatabase::FindCheck(qint64 checkId, QString& error) const {
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QString::fromLatin1(kCheckColumns) + QStringLiteral("WHERE id = ?"));
    query.addBindValue(checkId);
    error = Exec(query, path_);
    if (error.isEmpty() && query.next())
        return CheckFrom(query);
    return std::nullopt;
}

std::vector<HistoryDatabase::CheckLine> HistoryDatabase::CheckLines(qint64 deviceId,
                                                                    QString& error) const {
    std::vector<CheckLine> lines;
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.setForwardOnly(true);
    // The record's "outcome" is its 结果 words (batch/JsonLines.h).
    query.prepare(
        QStringLiteral("SELECT id, checked_at, succeeded, json_extract(record, "
                       "'$.outcome'), event FROM checks WHERE device_id = ? ORDER BY id"));
    query.addBindValue(deviceId);
    error = Exec(query, path_);
    while (error.isEmpty() && query.next())
        lines.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(),
                         query.value(2).toBool(), query.value(3).toString(),
                         query.value(4).toString()});
    return lines;
}

std::vector<Check> HistoryDatabase::PendingAlerts(QString& error) const {
    std::vector<Check> checks;
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.setForwardOnly(true);
    query.prepare(QString::fromLatin1(kCheckColumns) +
                  QStringLiteral("WHERE alert_shown = 0 AND event != '' ORDER BY id"));
    error = Exec(query, path_);
    while (error.isEmpty() && query.next())
        checks.push_back(CheckFrom(query));
    return checks;
}

std::optional<Check> HistoryDatabase::LastCheck(qint64 deviceId, QString& error) const {
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QString::fromLatin1(kCheckColumns) +
                  QStringLiteral("WHERE device_id = ? ORDER BY id DESC LIMIT 1"));
    query.addBindValue(deviceId);
    error = Exec(query, path_);
    if (error.isEmpty() && query.next())
        return CheckFrom(query);
    return std::nullopt;
}

std::optional<Check> HistoryDatabase::LastSuccessfulCheck(qint64 deviceId, QString& error) const {
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QString::fromLatin1(kCheckColumns) +
                  QStringLiteral("WHERE device_id = ? AND succeeded = 1 ORDER BY id DESC LIMIT 1"));
    query.addBindValue(deviceId);
    error = Exec(query, path_);
    if (error.isEmpty() && query.next())
        return CheckFrom(query);
    return std::nullopt;
}

int HistoryDatabase::FailuresInARow(qint64 deviceId, QString& error) const {
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QStringLiteral(
        "SELECT count(*) FROM checks WHERE device_id = ? AND succeeded = 0 AND id > "
        "coalesce((SELECT max(id) FROM checks WHERE device_id = ? AND succeeded = 1), 0)"));
    query.addBindValue(deviceId);
    query.addBindValue(deviceId);
    error = Exec(query, path_);
    if (error.isEmpty() && query.next())
        return query.value(0).toInt();
    return 0;
}

QString HistoryDatabase::Setting(const QString& key, const QString& fallback) const {
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QStringLiteral("SELECT value FROM settings WHERE key = ?"));
    query.addBindValue(key);
    if (query.exec() && query.next())
        return query.value(0).toString();
    return fallback;
}

QString HistoryDatabase::SetSetting(const QString& key, const QString& value) {
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(value);
    return Exec(query, path_);
}

} // namespace xjt::watch
