#include "FileLock.h"

#include "DiskFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xjt::batch {

namespace {
// The build compiles the core as one unit: these names stay apart from DiskFile's.
namespace held {

#ifdef _WIN32
constexpr std::intptr_t kNoHandle = -1;

std::intptr_t Open(const QString& path, unsigned long& error) {
    // Shared with every other opener: the lock, not the opening, keeps the others out; deleting
    // is shared too, so that the holder can remove the file when it is done.
    const HANDLE handle = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                      GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    error = GetLastError();
    return handle == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<std::intptr_t>(handle);
}

bool Lock(std::intptr_t handle, bool& held) {
    OVERLAPPED start{};
    const bool locked =
        LockFileEx(reinterpret_cast<HANDLE>(handle),
                   LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start);
    held = !locked && GetLastError() == ERROR_LOCK_VIOLATION;
    return locked;
}

// The file the handle has open is still the one the path names (not removed by a holder that
// was done with it meanwhile).
bool StillNamed(std::intptr_t handle, const QString& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(handle), &info))
        return false;
    const std::optional<FileIdentity> named = IdentityOf(path);
    return named &&
           *named == FileIdentity{info.dwVolumeSerialNumber,
                                  (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

void Close(std::intptr_t handle) {
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

QString Words(unsigned long error) {
    return SystemErrorWords(error);
}
#else
constexpr std::intptr_t kNoHandle = -1;

std::intptr_t Open(const QString& path, unsigned long& error) {
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    error = static_cast<unsigned long>(errno);
    return handle;
}

bool Lock(std::intptr_t handle, bool& held) {
    int locked = 0;
    do
        locked = flock(static_cast<int>(handle), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    held = locked != 0 && errno == EWOULDBLOCK;
    return locked == 0;
}

bool StillNamed(std::intptr_t handle, const QString& path) {
    struct stat open {};
    struct stat named {};
    return fstat(static_cast<int>(handle), &open) == 0 &&
           stat(QFile::encodeName(path).constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

void Close(std::intptr_t handle) {
    ::close(static_cast<int>(handle));
}

QString Words(unsigned long error) {
    return ErrnoWords(static_cast<int>(error));
}
#endif

} // namespace held
} // namespace

using namespace held;

FileLock::FileLock(QString path, std::intptr_t handle)
    : path_(std::move(path))
    , handle_(handle) {}

std::unique_ptr<FileLock> FileLock::TryLock(const QString& path, Result& result, QString& why) {
    // A holder that was done may remove the file between our opening and our locking it: the
    // lock is then on a file nobody else finds, and is taken again on the one the path names.
    constexpr int kTries = 5;
    for (int tried = 0; tried < kTries; ++tried) {
        unsigned long error = 0;
        const std::intptr_t handle = Open(path, error);
        if (handle == kNoHandle) {
            result = Result::Failed;
            why = Words(error);
            return nullptr;
        }
        bool held = false;
        if (!Lock(handle, held)) {
            Close(handle);
            result = held ? Result::Held : Result::Failed;
            why = held ? QStringLiteral("另一个程序正在使用") : QStringLiteral("无法加锁");
            return nullptr;
        }
        if (StillNamed(handle, path)) {
            result = Result::Locked;
            return std::unique_ptr<FileLock>(new FileLock(path, handle));
        }
        Close(handle);
    }
    result = Result::Held;
    why = QStringLiteral("另一个程序正在使用");
    return nullptr;
}

FileLock::~FileLock() {
    // Removed while still locked, so that no other process takes a lock on a file that goes.
    if (remove_)
        QFile::remove(path_);
    Close(handle_);
}

} // namespace xjt::batch
