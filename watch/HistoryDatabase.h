#pragma once

#include "batch/BatchRecord.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace xjt::watch {

// A device the user watches.
struct Device {
    qint64 id = 0;
    QString identifier; // IMEI or serial number
    QString name;       // the user's own name for it, such as 我的iPhone; may be empty
    QString knownIccid; // the ICCID the user last knew it by; may be empty
    qint64 addedAtMs = 0;
};

// One check of a device, as the database keeps it.
struct Check {
    qint64 id = 0;
    qint64 deviceId = 0;
    qint64 checkedAtMs = 0; // when the lookup ended, milliseconds since the epoch (UTC)
    bool succeeded = false; // the site answered: rows or a notice other than its maintenance one
    batch::BatchRecord record;
    // The ICCID lookups of the new cards the check showed, their offers kept as addresses.
    std::vector<batch::BatchRecord> cards;
    QString event;          // the change found against the previous successful check, or empty
    bool alertShown = true; // false until the user has been told of the event
};

// The watch's history: devices and every check of them, in one SQLite file (WAL journal,
// synchronous FULL, so a check is on the disk once RecordCheck returns). Every failure is
// returned in Chinese; a file that is not a database of ours, or is damaged, is refused and left
// exactly as it is.
class HistoryDatabase {
public:
    // The current version of the schema, which Open migrates any older file to.
    static constexpr int kSchemaVersion = 2;

    // Opens or creates the file; empty and `error` set when it cannot be used.
    static std::unique_ptr<HistoryDatabase> Open(const QString& path, QString& error);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    const QString& Path() const { return path_; }
    // Reads every page of the file for damage (PRAGMA quick_check), which takes time in
    // proportion to its size: Open checks only the header and the schema, and the watch runs this
    // once it has shown its window. Empty when the file is whole.
    QString CheckPages() const;

    // Empty on success, otherwise what went wrong.
    QString AddDevice(Device& device);
    QString RenameDevice(qint64 deviceId, const QString& name);
    QString RemoveDevice(qint64 deviceId);
    std::vector<Device> Devices(QString& error) const;
    std::optional<Device> FindDevice(const QString& identifier, QString& error) const;

    // Keeps one check, committed before it returns; sets check.id.
    QString RecordCheck(Check& check);
    QString MarkAlertShown(qint64 checkId);
    // A device's checks, oldest first.
    std::vector<Check> Checks(qint64 deviceId, QString& error) const;
    // One check, or nothing when there is none of that id.
    std::optional<Check> FindCheck(qint64 checkId, QString& error) const;
    // What a list of a device's checks shows of each, oldest first, without reading their
    // records: a year of checks stays small.
    struct CheckLine {
        qint64 id = 0;
        qint64 checkedAtMs = 0;
        bool succeeded = false;
        QString outcomeWords; // the record's 结果: the notice, or a few words for the rest
        QString event;
    };
    std::vector<CheckLine> CheckLines(qint64 deviceId, QString& error) const;
    // The checks whose events the user has not been told of yet, oldest first.
    std::vector<Check> PendingAlerts(QString& error) const;
    // The newest check, and the newest successful one, of a device.
    std::optional<Check> LastCheck(qint64 deviceId, QString& error) const;
    std::optional<Check> LastSuccessfulCheck(qint64 deviceId, QString& error) const;
    // Failed checks since the last successful one.
    int FailuresInARow(qint64 deviceId, QString& error) const;

    // A setting the user chose, or `fallback`.
    QString Setting(const QString& key, const QString& fallback) const;
    QString SetSetting(const QString& key, const QString& value);

private:
    HistoryDatabase(QString path, QString connection);
    QString Prepare();
    QString Migrate();

    QString path_;
    QString connection_;
};

} // namespace xjt::watch
