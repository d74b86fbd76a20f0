// A year of the watch's history for its figures (tools/measure/watch-figures.sh): DEVICES devices
// with CHECKS checks each, 6 hours apart and ending an hour ago, as the watch keeps them (the
// records as the core's JSON lines, a change every twentieth check with its new card), written in
// one transaction; prints the file's size per check.
//   xjt_watch_history_maker FILE DEVICES CHECKS
#include "batch/JsonLines.h"
#include "watch/CheckChanges.h"
#include "watch/HistoryDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace {

xjt::batch::BatchRecord Record(const QString& identifier, int stage) {
    xjt::batch::BatchRecord record;
    record.identifier = identifier;
    record.outcome = xjt::LookupOutcome::Rows;
    const QString iccid = QStringLiteral("89860117%1").arg(stage, 11, 10, QChar(u'0'));
    record.rows = {
        {QStringLiteral("设备型号"), QStringLiteral("iPhone 7 (A1660)")},
        {QStringLiteral("序列号"), QStringLiteral("F71SW0XJHG7F")},
        {QStringLiteral("IMEI号码"), identifier},
        {QStringLiteral("ICCID"), iccid},
        {QStringLiteral("FaceTime"),
         QStringLiteral("+86 186 2801 %1").arg(stage % 10000, 4, 10, QChar(u'0'))},
        {QStringLiteral("激活状态"), QStringLiteral("已激活")},
        {QStringLiteral("激活时间"), QStringLiteral("2027-01-04")},
        {QStringLiteral("保修状态"), QStringLiteral("已过保")},
        {QStringLiteral("销售地区"), QStringLiteral("中国大陆 (国行)")},
        {QStringLiteral("延保状态"), QStringLiteral("未购买")},
    };
    record.paneLines.append(QStringLiteral("正在查询苹果信息"));
    for (const auto& [label, value] : record.rows)
        record.paneLines.append(label + u':' + value);
    record.paneLines.append(QStringLiteral("查询结束"));
    return record;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: xjt_watch_history_maker FILE DEVICES CHECKS\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int devices = QByteArray(argv[2]).toInt();
    const int checks = QByteArray(argv[3]).toInt();
    QString error;
    {
        auto history = xjt::watch::HistoryDatabase::Open(path, error);
        if (!history) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 1;
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
    db.setDatabaseName(path);
    if (!db.open() || !db.transaction())
        return 1;
    constexpr qint64 kSixHours = 6LL * 60 * 60 * 1000;
    const qint64 last = QDateTime::currentMSecsSinceEpoch() - kSixHours / 6;
    QSqlQuery device(db), check(db);
    device.prepare(QStringLiteral("INSERT INTO devices (identifier, name, known_iccid, added_at) "
                                  "VALUES (?, ?, '', ?)"));
    check.prepare(QStringLiteral("INSERT INTO checks (device_id, checked_at, succeeded, record, "
                                 "event, alert_shown, cards) VALUES (?, ?, 1, ?, ?, 1, '')"));
    for (int d = 0; d < devices; ++d) {
        const QString identifier = QStringLiteral("3590000%1").arg(d, 8, 10, QChar(u'0'));
        device.addBindValue(identifier);
        device.addBindValue(QStringLiteral("手机%1").arg(d));
        device.addBindValue(last - checks * kSixHours);
        if (!device.exec())
            return 1;
        const qint64 id = device.lastInsertId().toLongLong();
        xjt::batch::BatchRecord previous = Record(identifier, 0);
        for (int c = 0; c < checks; ++c) {
            const int stage = c / 20;
            const xjt::batch::BatchRecord record = Record(identifier, stage);
            const auto changes = xjt::watch::FindChanges(previous, record);
            check.addBindValue(id);
            check.addBindValue(last - (checks - 1 - c) * kSixHours);
            check.addBindValue(QString::fromUtf8(xjt::batch::JsonLine(record).chopped(1)));
            check.addBindValue(changes.empty()
                                   ? QStringLiteral("")
                                   : xjt::watch::EventText(identifier, {}, changes, {}));
            if (!check.exec())
                return 1;
            previous = record;
        }
    }
    if (!db.commit())
        return 1;
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    db.close();
    const qint64 bytes = QFileInfo(path).size();
    const qint64 all = static_cast<qint64>(devices) * checks;
    std::printf("%lld checks of %d devices: %lld bytes, %.0f bytes per check\n",
                static_cast<long long>(all), devices, static_cast<long long>(bytes),
                all ? static_cast<double>(bytes) / static_cast<double>(all) : 0.0);
    return 0;
}
