#include "RunJournal.h"
#include "batch/SystemError.h"

#include "batch/DiskFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace xjt::list {

using namespace batch;

namespace {

const QString kListFile = QStringLiteral("list.txt");
const QString kSourceFile = QStringLiteral("source.txt");
// The list's own rows, for an export that gives them back; a run kept before it was written has
// none.
const QString kSheetFile = QStringLiteral("sheet.json");
const QString kRecordsFile = QStringLiteral("records.jsonl");
const QString kExportedFile = QStringLiteral("exported.txt");
const QString kLockFile = QStringLiteral("run.lock");
// Marks a run being removed: a removal cut short (a kill between two files) is finished by the
// next look, never taken for a run to offer.
const QString kRemovingFile = QStringLiteral("removing");

// A killed window's lock goes with its process: a folder whose lock is free is no live window's.
std::unique_ptr<FileLock> LockFolder(const QString& folder, bool& held) {
    FileLock::Result result = FileLock::Result::Failed;
    QString why;
    std::unique_ptr<FileLock> lock =
        FileLock::TryLock(QDir(folder).filePath(kLockFile), result, why);
    held = result == FileLock::Result::Held;
    return lock;
}

QString ReadFailed(const QString& path, const QString& why) {
    return QStringLiteral("无法读取 %1：%2").arg(QDir::toNativeSeparators(path), why);
}

// A file's text, or an error; a missing file is empty when `optional`.
QString ReadText(const QString& path, bool optional, QString& error) {
    QFile file(path);
    if (optional && !file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        error = ReadFailed(path, FileErrorWords(file.errorString()));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The file is the old one or the new one after a crash or a power cut, never a torn one.
QString WriteText(const QString& path, const QString& text) {
    return RecordFile(path, {}).Replace(text.toUtf8());
}

// What exported.txt says: where to, and how many of the journal's bytes the export held.
QString ExportedText(const QString& path, qint64 recordBytes) {
    return QDir::toNativeSeparators(path) + u'\n' + QString::number(recordBytes) + u'\n';
}

// True when the export exported.txt names holds every record of a journal of `recordBytes`:
// a record written while the export was made, or after it, is in none. A marker without the
// count (as an earlier version wrote it) holds them all.
bool ExportHoldsAll(const QString& folder, qint64 recordBytes) {
    const QString marker = QDir(folder).filePath(kExportedFile);
    // A path and a number; anything larger is none of ours, and the run is offered.
    constexpr qint64 kLargestMarker = 64 * 1024;
    if (!QFile::exists(marker) || QFileInfo(marker).size() > kLargestMarker)
        return false;
    QString error;
    const QString text = ReadText(marker, false, error);
    if (text.isEmpty() || !error.isEmpty())
        return false;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    bool counted = false;
    const qint64 held = lines.value(1).toLongLong(&counted);
    return !counted || held == recordBytes;
}

// The folders are named by the time they were made, in milliseconds.
QDateTime StartedOf(const QString& folder) {
    bool ok = false;
    const qint64 ms = QFileInfo(folder).fileName().section(u'-', 0, 0).toLongLong(&ok);
    return ok ? QDateTime::fromMSecsSinceEpoch(ms) : QFileInfo(folder).birthTime();
}

// What a kept run holds, read without changing a file: how many of its identifiers have a record.
RunJournal::Kept Look(const QString& folder) {
    RunJournal::Kept kept;
    kept.folder = folder;
    kept.started = StartedOf(folder);
    const QDir dir(folder);
    kept.source = ReadText(dir.filePath(kSourceFile), true, kept.error).trimmed();
    const QStringList identifiers =
        ReadText(dir.filePath(kListFile), false, kept.error).split(u'\n', Qt::SkipEmptyParts);
    kept.total = identifiers.size();
    QFile records(dir.filePath(kRecordsFile));
    if (!records.exists() || !kept.error.isEmpty()) {
        kept.exported = kept.error.isEmpty() && ExportHoldsAll(folder, 0);
        return kept;
    }
    if (!records.open(QIODevice::ReadOnly)) {
        kept.error = ReadFailed(records.fileName(), FileErrorWords(records.errorString()));
        return kept;
    }
    const JournalReadBack back = ReadJournalBack(records);
    QSet<QString> done;
    for (const JournalReadBack::Line& line : back.records)
        done.insert(line.identifier);
    kept.done = done.size();
    kept.exported = ExportHoldsAll(folder, back.kept);
    return kept;
}

// A folder made for a list that never got one (the list is written last).
bool HoldsNothing(const QString& folder) {
    const QDir dir(folder);
    return !dir.exists(kListFile) && QFileInfo(dir.filePath(kRecordsFile)).size() == 0;
}

} // namespace

QString RunJournal::Root() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("list-runs"));
}

RunJournal::RunJournal(QString folder, std::unique_ptr<FileLock> lock)
    : folder_(std::move(folder))
    , lock_(std::move(lock)) {}

RunJournal::~RunJournal() = default;

std::unique_ptr<RunJournal> RunJournal::Create(const QString& root, QString& error) {
    const QString name = QStringLiteral("%1-%2")
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(QCoreApplication::applicationPid());
    // The real folder: the run stays where it is made, whatever later becomes of a link to it.
    const QString folder = QDir(root).filePath(name);
    std::unique_ptr<FileLock> lock;
    bool held = false;
    if (QDir().mkpath(folder))
        lock = LockFolder(folder, held);
    if (!lock) {
        error = QStringLiteral("无法在 %1 保存查询记录").arg(QDir::toNativeSeparators(root));
        return nullptr;
    }
    return std::unique_ptr<RunJournal>(
        new RunJournal(QFileInfo(folder).canonicalFilePath(), std::move(lock)));
}

std::vector<RunJournal::Kept> RunJournal::FindKept(const QString& root) {
    QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The newest first.
    std::reverse(names.begin(), names.end());
    std::vector<Kept> runs;
    for (const QString& name : names) {
        const QString folder = QDir(root).filePath(name);
        bool held = false;
        std::unique_ptr<FileLock> lock = LockFolder(folder, held);
        if (!lock) {
            if (!held) // a folder we cannot even lock is named, never passed over in silence
                runs.push_back(
                    {folder,
                     {},
                     StartedOf(folder),
                     0,
                     0,
                     false,
                     QStringLiteral("无法打开 %1").arg(QDir::toNativeSeparators(folder))});
            continue; // another window's
        }
        if (QFile::exists(QDir(folder).filePath(kRemovingFile))) {
            RunJournal(folder, std::move(lock)).Remove();
            continue;
        }
        Kept kept = Look(folder);
        const bool doneWith = kept.error.isEmpty() && kept.Finished() && kept.exported;
        if (HoldsNothing(folder) || doneWith) {
            RunJournal(folder, std::move(lock)).Remove();
            continue;
        }
        runs.push_back(std::move(kept));
    }
    return runs;
}

std::unique_ptr<RunJournal> RunJournal::Open(const QString& folder, QString& error) {
    bool held = false;
    std::unique_ptr<FileLock> lock = LockFolder(folder, held);
    if (!lock) {
        error = held ? QStringLiteral("这次查询已在另一个窗口里打开")
                     : QStringLiteral("无法打开 %1").arg(QDir::toNativeSeparators(folder));
        return nullptr;
    }
    std::unique_ptr<RunJournal> run(new RunJournal(folder, std::move(lock)));
    error = run->ReadBack();
    if (!error.isEmpty())
        return nullptr;
    return run;
}

QString RunJournal::Discard(const QString& folder) {
    bool held = false;
    std::unique_ptr<FileLock> lock = LockFolder(folder, held);
    if (!lock)
        return held ? QStringLiteral("这次查询已在另一个窗口里打开")
                    : QStringLiteral("无法打开 %1").arg(QDir::toNativeSeparators(folder));
    RunJournal(folder, std::move(lock)).Remove();
    return {};
}

QDateTime RunJournal::Started() const {
    return StartedOf(folder_);
}

QString RunJournal::ReadBack() {
    const QDir dir(folder_);
    QString error;
    source_ = ReadText(dir.filePath(kSourceFile), true, error).trimmed();
    identifiers_ = ReadText(dir.filePath(kListFile), false, error).split(u'\n', Qt::SkipEmptyParts);
    if (!error.isEmpty())
        return error;
    // A sheet that cannot be read costs the export the list's columns, never the run; one larger
    // than any list's rows come to is none of ours.
    constexpr qint64 kLargestSheet = 512 * 1024 * 1024;
    QString sheetError;
    if (QFileInfo(dir.filePath(kSheetFile)).size() <= kLargestSheet)
        sheet_ = SheetFromJson(ReadText(dir.filePath(kSheetFile), true, sheetError).toUtf8())
                     .value_or(ListSheet());
    records_ = RecordJournal::Open(dir.filePath(kRecordsFile), true, error);
    if (records_)
        exported_ = ExportHoldsAll(folder_, records_->CountedBytes());
    return error;
}

QString RunJournal::WriteList(const QStringList& identifiers) {
    if (const QString error =
            WriteText(QDir(folder_).filePath(kListFile), identifiers.join(u'\n') + u'\n');
        !error.isEmpty())
        return error;
    identifiers_ = identifiers;
    return {};
}

QString RunJournal::Begin(const QStringList& identifiers, const QString& source,
                          const ListSheet& sheet) {
    if (const QString error = WriteText(QDir(folder_).filePath(kSourceFile), source + u'\n');
        !error.isEmpty())
        return error;
    if (!sheet.IsEmpty()) {
        if (const QString error =
                WriteText(QDir(folder_).filePath(kSheetFile), QString::fromUtf8(SheetJson(sheet)));
            !error.isEmpty())
            return error;
    }
    sheet_ = sheet;
    QString error;
    records_ = RecordJournal::Open(QDir(folder_).filePath(kRecordsFile), false, error);
    if (!error.isEmpty())
        return error;
    source_ = source;
    // The list last: a folder with a list is a run to offer.
    return WriteList(identifiers);
}

QString RunJournal::SetList(const QStringList& identifiers) {
    return WriteList(identifiers);
}

QString RunJournal::Write(const BatchRecord& record) {
    if (!records_)
        return QStringLiteral("没有打开的记录文件");
    return records_->Write(record);
}

void RunJournal::Add(const BatchRecord& record) {
    records_->Add(record);
    // A lookup after the export: the exported table no longer holds every result. The marker's
    // count already says so; the marker goes too, so that it names only a whole export.
    if (exported_) {
        QFile::remove(QDir(folder_).filePath(kExportedFile));
        exported_ = false;
    }
}

QString RunJournal::MarkExported(const QString& path) {
    const qint64 held = records_ ? records_->CountedBytes() : 0;
    if (const QString error =
            WriteText(QDir(folder_).filePath(kExportedFile), ExportedText(path, held));
        !error.isEmpty())
        return error;
    exported_ = true;
    return {};
}

QString RunJournal::ForEach(const RecordVisitor& visit) const {
    return records_ ? records_->ForEach(visit) : QString();
}

void RunJournal::Remove() {
    records_.reset();
    const QDir folder(folder_);
    QFile removing(folder.filePath(kRemovingFile));
    removing.open(QIODevice::WriteOnly);
    removing.close();
    // With what a replace cut short left beside them.
    for (const QString& name : {kListFile, kSourceFile, kSheetFile, kRecordsFile, kExportedFile}) {
        QFile::remove(folder.filePath(name));
        QFile::remove(folder.filePath(name + QStringLiteral(".part")));
    }
    lock_->RemoveWhenReleased();
    lock_.reset();
    QFile::remove(folder.filePath(kRemovingFile));
    QDir().rmdir(folder_);
}

} // namespace xjt::list
