#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace xjt::batch {

// A lock the system holds for this process on an open file (flock on Linux, LockFileEx on
// Windows): it lasts while the lock lives, and the system drops it when the process ends however
// it ends (a crash, a kill, a power cut), so a lock left behind is never mistaken for a live
// holder's, whatever process id or host name the next process has.
class FileLock {
public:
    enum class Result {
        Locked,
        Held,   // another process holds it
        Failed, // the lock file cannot be made or opened
    };

    // Takes the lock on the file at `path` (made when missing) without waiting. `why` says why
    // not when it fails.
    static std::unique_ptr<FileLock> TryLock(const QString& path, Result& result, QString& why);

    // Releases the lock (removing the file first, when asked to).
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void RemoveWhenReleased() { remove_ = true; }

private:
    FileLock(QString path, std::intptr_t handle);

    QString path_;
    std::intptr_t handle_;
    bool remove_ = false;
};

} // namespace xjt::batch
