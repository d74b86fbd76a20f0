// The history in a real SQLite file: kept across opening again, migrated from the first schema,
// and every file it cannot use refused in Chinese and left exactly as it was.
#include "watch/HistoryDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace xjt::watch::test {
namespace {

// The label and the ICCID are kept as separate arguments so that a test can compare rows alone,
// passing an empty identifier.
batch::BatchRecord RowsRecord(const QString& identifier, const QString& iccid) {
    batch::BatchRecord record;
    record.identifier = identifier;
    record.outcome = LookupOutcome::Rows;
    record.rows = {{QStringLiteral("设备型号"), QStringLiteral("iPhone 6s (A1700)")},
                   {QStringLiteral("ICCID"), iccid}};
    record.paneLines = {QStringLiteral("设备型号:iPhone 6s (A1700)")};
    return record;
}

// Gives an empty array when the file can't be opened.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own fixture object and so its own temporary folder, which is deleted with it.
// No history carries over from one test to the next.
class History : public testing::Test {
protected:
    QString Path() const { return dir.filePath(QStringLiteral("history.sqlite")); }
    // ASSERT macros work only in functions returning void, so a failed open is reported with
    // EXPECT and its message, and the null pointer is returned.
    std::unique_ptr<HistoryDatabase> Open() {
        QString error;
        auto history = HistoryDatabase::Open(Path(), error);
        EXPECT_TRUE(history) << error.toStdString();
        return history;
    }
    QTemporaryDir dir;
};

TEST_F(History, KeepsDevicesAndChecksAcrossOpeningAgain) {
    qint64 deviceId = 0;
    {
        // The inner block destroys this history before the second Open, so the checks below read
        // what reached the file and not what an object still held.
        auto history = Open();
        Device device{0, QStringLiteral("013469002773804"), QStringLiteral("我的iPhone"),
                      QStringLiteral("898600F7171271417515"), 1000};
        // An empty string means success. AddDevice also writes the new row's id into the device
        // passed to it, which the checks below need as their deviceId.
        ASSERT_EQ(history->AddDevice(device).toStdString(), "");
        deviceId = device.id;
        for (int n = 0; n < 3; ++n) {
            Check check;
            check.deviceId = deviceId;
            check.checkedAtMs = 2000 + n;
            // Three checks at 2000, 2001 and 2002: the middle one failed, and the last succeeded
            // with an event whose alert is not shown yet. So the last success is 2002, the run of
            // failures at the end is 0, and one alert is pending.
            check.succeeded = n != 1;
            check.record = RowsRecord(device.identifier, QString::number(n));
            check.event = n == 2 ? QStringLiteral("有新动态") : QString();
            check.alertShown = n != 2;
            ASSERT_EQ(history->RecordCheck(check).toStdString(), "");
        }
        // The identifier alone makes a device the same; a missing name and another time don't make
        // it a new one.
        Device same{0, QStringLiteral("013469002773804"), {}, {}, 1};
        EXPECT_NE(history->AddDevice(same), QString()) << "one device, once";
    }
    auto history = Open();
    QString error;
    const auto devices = history->Devices(error);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, u"我的iPhone");
    EXPECT_EQ(devices[0].knownIccid, u"898600F7171271417515");
    const auto checks = history->Checks(deviceId, error);
    ASSERT_EQ(checks.size(), 3u);
    // Only rows are compared, so the empty identifier doesn't matter; the ICCID "2" shows that the
    // checks come back oldest first.
    EXPECT_EQ(checks[2].record.rows, RowsRecord({}, QStringLiteral("2")).rows);
    EXPECT_EQ(checks[2].record.paneLines, RowsRecord({}, {}).paneLines);
    EXPECT_FALSE(checks[1].succeeded);
    EXPECT_EQ(history->LastSuccessfulCheck(deviceId, error)->checkedAtMs, 2002);
    EXPECT_EQ(history->FailuresInARow(deviceId, error), 0);
    const auto pending = history->PendingAlerts(error);
    ASSERT_EQ(pending.size(), 1u);
    ASSERT_EQ(history->MarkAlertShown(pending[0].id).toStdString(), "");
    EXPECT_TRUE(history->PendingAlerts(error).empty());
    ASSERT_EQ(history->SetSetting(QStringLiteral("interval"), QStringLiteral("3")).toStdString(),
              "");
    EXPECT_EQ(history->Setting(QStringLiteral("interval"), {}), u"3");
}

TEST_F(History, UsesWalAndMigratesAFileOfTheFirstSchema) {
    {
        // The first schema, as its version wrote it, with one device and one check.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "v1");
        db.setDatabaseName(Path());
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const char* sql : {
                 "CREATE TABLE devices (id INTEGER PRIMARY KEY, identifier TEXT NOT NULL UNIQUE, "
                 "name TEXT NOT NULL DEFAULT '', known_iccid TEXT NOT NULL DEFAULT '', "
                 "added_at INTEGER NOT NULL)",
                 "CREATE TABLE checks (id INTEGER PRIMARY KEY, device_id INTEGER NOT NULL "
                 "REFERENCES devices(id) ON DELETE CASCADE, checked_at INTEGER NOT NULL, "
                 "succeeded INTEGER NOT NULL, record TEXT NOT NULL, event TEXT NOT NULL DEFAULT "
                 "'')",
                 "CREATE INDEX checks_of_device ON checks (device_id, id)",
                 "INSERT INTO devices VALUES (1, 'F2LQ8XJKGRY6', '旧手机', '', 5)",
                 "INSERT INTO checks VALUES (1, 1, 6, 1, '{\"identifier\":\"F2LQ8XJKGRY6\","
                 "\"kind\":\"device\",\"checkDigit\":null,\"outcome\":\"有记录\",\"status\":"
                 "\"rows\",\"offer\":\"\",\"rows\":[[\"设备型号\",\"iPhone\"]],\"pane\":[]}', '')",
                 "PRAGMA user_version=1",
                 "PRAGMA application_id=1481266263",
             })
            ASSERT_TRUE(query.exec(QString::fromUtf8(sql))) << sql;
        db.close();
    }
    // A connection may be removed once no QSqlDatabase or QSqlQuery uses it, which is why both
    // live in the block above.
    QSqlDatabase::removeDatabase("v1");
    auto history = Open();
    QString error;
    const auto checks = history->Checks(1, error);
    ASSERT_EQ(checks.size(), 1u) << error.toStdString();
    // The first schema has no column for a shown alert. A migrated check counts as shown, so
    // opening an old file doesn't bring up alerts for its past.
    EXPECT_TRUE(checks[0].alertShown);
    EXPECT_EQ(checks[0].record.rows.at(0).second, u"iPhone");
    EXPECT_EQ(history->Devices(error).at(0).name, u"旧手机");
    // The first schema has no place for settings either, so the lookup must work after migration
    // and give the fallback.
    EXPECT_EQ(history->Setting(QStringLiteral("interval"), QStringLiteral("6")), u"6");

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "look");
    db.setDatabaseName(Path());
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    // WAL mode is stored in the database file itself, so this separate connection sees what the
    // history set.
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
    EXPECT_EQ(query.value(0).toString(), u"wal");
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), HistoryDatabase::kSchemaVersion);
    // The query and then the handle are replaced by empty ones, because a live copy of either
    // would keep the connection in use when it is removed.
    query = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("look");
}

// Each file the watch cannot use is refused with a sentence saying so, and stays byte for byte.
TEST_F(History, RefusesADamagedOrForeignFileAndLeavesIt) {
    // One unusable file: make puts it at the given path, and said is the phrase the refusal must
    // contain.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        const char* said;
    };
    const std::vector<Case> cases{
        {"not a database",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(8192, 'x'));
         },
         "已损坏"},
        {"a page torn in the middle",
         [this](const QString& path) {
             {
                 auto history = Open();
                 // Fifty names of 200 characters, three bytes each in UTF-8, come to about 30,000
                 // bytes. That spreads the table over several pages, so there is something past
                 // the first page to tear.
                 for (int n = 0; n < 50; ++n) {
                     Device device{0,
                                   QStringLiteral("3590000000%1").arg(n, 5, 10, QChar(u'0')),
                                   QString(200, u'名'),
                                   {},
                                   n};
                     ASSERT_EQ(history->AddDevice(device).toStdString(), "");
                 }
             }
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Every page but the first (the header and the schema) overwritten from its middle.
             for (qint64 page = 1; page * 4096 < file.size(); ++page) {
                 // With pages of 4096 bytes, page 1 keeps bytes 4096 to 6143 and loses 6144 to
                 // 8191.
                 file.seek(page * 4096 + 2048);
                 file.write(QByteArray(2048, '\xff'));
             }
         },
         "已损坏"},
        {"another program's database",
         [](const QString& path) {
             {
                 // This is a sound SQLite file with a table of its own, so it must be refused for
                 // belonging to something else and not as damaged.
                 QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
                 db.setDatabaseName(path);
                 ASSERT_TRUE(db.open());
                 QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (text TEXT)"));
                 db.close();
             }
             QSqlDatabase::removeDatabase("other");
         },
         "不是本程序的历史记录文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one path. The -wal and -shm files go too, because SQLite would otherwise
        // read a leftover log from the previous case together with the new file.
        QFile::remove(Path());
        QFile::remove(Path() + QStringLiteral("-wal"));
        QFile::remove(Path() + QStringLiteral("-shm"));
        c.make(Path());
        // Taken after the file is made and before the history touches it, so any byte written by
        // Open or CheckPages shows in the comparison.
        const QByteArray before = Bytes(Path());
        QString error;
        // A torn page is found when the pages are read, which the watch does once started.
        if (const auto history = HistoryDatabase::Open(Path(), error))
            error = history->CheckPages();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << error.toStdString();
        // The message tells the user that the file was left as it was, and the byte comparison
        // below holds it to that.
        EXPECT_TRUE(error.contains(u"原样")) << error.toStdString();
        EXPECT_EQ(Bytes(Path()), before);
    }
}

TEST_F(History, SaysAFullDiskAndAFileAnotherProgramHolds) {
    auto history = Open();
    Device device{0, QStringLiteral("013469002773804"), {}, {}, 1};
    ASSERT_EQ(history->AddDevice(device).toStdString(), "");

    // SQLite locks belong to a connection, so a second connection in this process blocks the
    // history just as another program would.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
    db.setDatabaseName(Path());
    ASSERT_TRUE(db.open());
    {
        QSqlQuery holder(db);
        // EXCLUSIVE takes the write lock at once, without waiting for a first write, so
        // RecordCheck meets a held lock.
        ASSERT_TRUE(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        Check check{0, device.id, 5, true, RowsRecord(device.identifier, "1"), {}, {}, true};
        const QString error = history->RecordCheck(check);
        EXPECT_TRUE(error.contains(u"正被另一个程序占用")) << error.toStdString();
        // The lock must be gone before the next part, or the large record would fail as busy and
        // not as a full disk.
        ASSERT_TRUE(holder.exec(QStringLiteral("ROLLBACK")));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("holder");

    QString error;
    // A disk that fills: SQLite's limit on the file's pages, set to what it has, ends writes as a
    // full disk does.
    Check big{0,  device.id, 6,   true, RowsRecord(device.identifier, QString(400000, u'9')),
              {}, {},        true};
    // max_page_count applies to one connection, so it has to be set on the history's own. The test
    // doesn't know that connection's name and finds it by the file it has open. SQLite won't go
    // below the present size, so asking for 1 means no further growth.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase own = QSqlDatabase::database(name);
        if (own.databaseName() == Path())
            QSqlQuery(own).exec(QStringLiteral("PRAGMA max_page_count=1"));
    }
    // An ICCID of 400,000 digits needs nearly 98 pages of 4096 bytes, far more than the free space
    // in the pages already there.
    error = history->RecordCheck(big);
    EXPECT_TRUE(error.contains(u"磁盘已满")) << error.toStdString();
    // Neither the check refused for the lock nor this one left a row behind.
    EXPECT_TRUE(history->Checks(device.id, error).empty());
}

} // namespace
} // namespace xjt::watch::test
