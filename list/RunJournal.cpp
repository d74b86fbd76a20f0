#include "RunJournal.h"
#include "batch/SystemError.h"

#include "batch/OutputTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace xjt::list {

using namespace batch;

namespace {

const QString kListFile = QStringLiteral("list.txt");
const QString kRecordsFile = QStringLiteral("records.jsonl");
const QString kLockFile = QStringLiteral("run.lock");

std::unique_ptr<QLockFile> LockFolder(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kLockFile));
    // A window that was killed leaves its lock behind: QLockFile sees that its process is gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

QString RunJournal::Root() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("list-runs"));
}

RunJournal::RunJournal(QString folder, std::unique_ptr<QLockFile> lock)
    : folder_(std::move(folder))
    , lock_(std::move(lock)) {}

RunJournal::~RunJournal() = default;

std::unique_ptr<RunJournal> RunJournal::Create(const QString& root, QString& error) {
    const QString name = QStringLiteral("%1-%2")
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(QCoreApplication::applicationPid());
    const QString folder = QDir(root).filePath(name);
    std::unique_ptr<QLockFile> lock;
    if (QDir().mkpath(folder))
        lock = LockFolder(folder);
    if (!lock) {
        error = QStringLiteral("无法在 %1 保存查询记录").arg(QDir::toNativeSeparators(root));
        return nullptr;
    }
    return std::unique_ptr<RunJournal>(new RunJournal(folder, std::move(lock)));
}

std::unique_ptr<RunJournal> RunJournal::FindUnfinished(const QString& root) {
    QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The folders are named by the time they were made: the newest first.
    std::reverse(names.begin(), names.end());
    for (const QString& name : names) {
        const QString folder = QDir(root).filePath(name);
        std::unique_ptr<QLockFile> lock = LockFolder(folder);
        if (!lock)
            continue; // another window's
        std::unique_ptr<RunJournal> run(new RunJournal(folder, std::move(lock)));
        if (run->ReadBack().isEmpty() && !run->identifiers_.isEmpty() &&
            run->DoneCount() < run->identifiers_.size())
            return run;
        run->Remove();
    }
    return nullptr;
}

QString RunJournal::ReadBack() {
    QFile list(QDir(folder_).filePath(kListFile));
    if (!list.open(QIODevice::ReadOnly))
        return FileErrorWords(list.errorString());
    identifiers_ = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QString error;
    records_ = RecordJournal::Open(QDir(folder_).filePath(kRecordsFile), true, error);
    return error;
}

QString RunJournal::WriteList(const QStringList& identifiers) {
    QSaveFile file(QDir(folder_).filePath(kListFile));
    if (!file.open(QIODevice::WriteOnly))
        return CannotWriteMessage(file.fileName(), FileErrorWords(file.errorString()));
    file.write((identifiers.join(u'\n') + u'\n').toUtf8());
    if (!file.commit())
        return CannotWriteMessage(file.fileName(), FileErrorWords(file.errorString()));
    identifiers_ = identifiers;
    return {};
}

QString RunJournal::Begin(const QStringList& identifiers) {
    records_.reset();
    if (QString error = WriteList(identifiers); !error.isEmpty())
        return error;
    QString error;
    records_ = RecordJournal::Open(QDir(folder_).filePath(kRecordsFile), false, error);
    return error;
}

QString RunJournal::SetList(const QStringList& identifiers) {
    return WriteList(identifiers);
}

QString RunJournal::Append(const BatchRecord& record) {
    return records_ ? records_->Append(record) : QStringLiteral("没有打开的记录文件");
}

QString RunJournal::ForEach(const RecordVisitor& visit) const {
    return records_ ? records_->ForEach(visit) : QString();
}

void RunJournal::Remove() {
    records_.reset();
    QFile::remove(QDir(folder_).filePath(kListFile));
    QFile::remove(QDir(folder_).filePath(kRecordsFile));
    lock_.reset();
    QDir().rmdir(folder_);
}

} // namespace xjt::list
