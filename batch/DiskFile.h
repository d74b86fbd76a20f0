#pragma once

#include "FileLock.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace xjt::batch {

// Files written so that what was written is on the disk when a call returns (a power cut loses
// nothing written before), every failure told in Chinese: what failed and why.

// A file as its disk knows it: two paths (another spelling, a link) name the same file when
// their identities are equal.
struct FileIdentity {
    quint64 volume = 0;
    quint64 index = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const QString& path);

// Why a system call failed, from its error code: the C library's errno, or the system's own
// (errno; on Windows GetLastError).
QString ErrnoWords(int code);
QString SystemErrorWords(unsigned long code);

// True when `path` names no regular file but something written as a stream: a FIFO, a device
// (/dev/null, /dev/full, /dev/stdout; NUL or CON on Windows). Such a file is opened and written
// in order, never replaced, truncated or locked.
bool IsStream(const QString& path);

// The file a path names, links followed (to a target that may not exist yet), absolute.
QString RealPath(const QString& path);

// Keeps other runs off the output file at `path` (a lock on a file beside the real file, so that
// every spelling of it and every link to it meet at one lock) for as long as the returned lock
// lives; empty and an error text when another run holds it.
std::unique_ptr<FileLock> LockOutput(const QString& path, QString& error);

// Called before each sync of written bytes to the disk (fsync, FlushFileBuffers), on the thread
// that syncs: a benchmark makes it wait, as a loaded disk does. Nothing unless set; set while no
// file is being synced.
void SetBeforeSync(std::function<void()> wait);

// Told while a file another program holds open (Excel, on Windows) is waited for.
using WaitNotice = std::function<void(const QString&)>;

// A file of records, opened anew for each record so that other programs may read it between
// two; its identity and size tell whether someone else removed or replaced it meanwhile.
class RecordFile {
public:
    RecordFile(QString path, WaitNotice notice)
        : path_(std::move(path))
        , notice_(std::move(notice)) {}

    // Writes bytes to the file being made; empty on success, otherwise why not.
    using Writer = std::function<QString(QByteArrayView)>;

    // Replaces the file with what `produce` writes through the writer it is given: written beside
    // it, synced, renamed over it, so the file is whole before and after.
    QString Replace(const std::function<QString(const Writer&)>& produce);
    QString Replace(QByteArrayView bytes);
    // Takes the file as it is now, cut to `size` bytes (a torn last record dropped).
    QString Adopt(qint64 size);
    // Appends `bytes` and syncs them; fails when the file is no longer the one last written. A
    // failed append (a full disk) leaves the file as it was, or the next append cuts off what it
    // left: once there is room again, appending goes on.
    QString Append(QByteArrayView bytes);

    // Empty while the file is still the one last written, otherwise what became of it.
    QString CheckUnchanged() const;

    const QString& Path() const { return path_; }
    // The file's size as last written.
    qint64 Size() const { return size_; }

private:
    QString Failed(const QString& what, unsigned long code) const;
    QString Remember();

    QString path_;
    WaitNotice notice_;
    FileIdentity identity_;
    qint64 size_ = 0;
    bool tornTail_ = false; // a failed append left bytes after size_
};

} // namespace xjt::batch
