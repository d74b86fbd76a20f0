#include "DiskFile.h"

#include "OutputFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xjt::batch {

namespace {

std::function<void()>& BeforeSync() {
    static std::function<void()> wait;
    return wait;
}

QString PartPath(const QString& path) {
    return path + QStringLiteral(".part");
}

#ifdef _WIN32
using Handle = HANDLE;
const Handle kNoHandle = INVALID_HANDLE_VALUE;

std::wstring Native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

unsigned long LastError() {
    return GetLastError();
}

// Excel keeps a table it shows open and shares it with no writer: wait for the user to close it.
template <typename Attempt>
bool WhileHeld(const QString& path, const WaitNotice& notice, Attempt attempt) {
    constexpr int kTries = 10;
    constexpr DWORD kWaitMs = 3000;
    for (int tried = 1;; ++tried) {
        if (attempt())
            return true;
        const DWORD error = GetLastError();
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                          error == ERROR_ACCESS_DENIED;
        if (!held || tried == kTries || !notice) {
            SetLastError(error);
            return false;
        }
        notice(QStringLiteral("输出文件 %1 正被其他程序（如 Excel）打开，请关闭它；%2秒后再试"
                              "（第%3次，共%4次）\n")
                   .arg(path)
                   .arg(kWaitMs / 1000)
                   .arg(tried)
                   .arg(kTries - 1));
        Sleep(kWaitMs);
    }
}

Handle OpenExisting(const QString& path, DWORD access, DWORD share) {
    return CreateFileW(Native(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::optional<FileIdentity> IdentityOfHandle(Handle handle, qint64* size = nullptr) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    if (size)
        *size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool WriteAll(Handle handle, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size(), 1 << 20));
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr))
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

bool Sync(Handle handle) {
    if (BeforeSync())
        BeforeSync()();
    return FlushFileBuffers(handle);
}

// Places the next write at `size`, the file's end.
bool AtEnd(Handle handle, qint64 size) {
    LARGE_INTEGER end{};
    end.QuadPart = size;
    return SetFilePointerEx(handle, end, nullptr, FILE_BEGIN);
}

// Cuts the file to `size` bytes (the handle needs write access), synced.
bool CutTo(Handle handle, qint64 size) {
    LARGE_INTEGER end{};
    end.QuadPart = size;
    return SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(handle) &&
           Sync(handle);
}

bool CloseNative(Handle handle) {
    return CloseHandle(handle);
}
#else
using Handle = int;
const Handle kNoHandle = -1;

unsigned long LastError() {
    return static_cast<unsigned long>(errno);
}

std::optional<FileIdentity> IdentityOfHandle(Handle handle, qint64* size = nullptr) {
    struct stat info {};
    if (fstat(handle, &info) != 0)
        return std::nullopt;
    if (size)
        *size = info.st_size;
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

bool WriteAll(Handle handle, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(handle, bytes.data(), static_cast<size_t>(bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

bool Sync(Handle handle) {
    if (BeforeSync())
        BeforeSync()();
    return fsync(handle) == 0;
}

// Opened to append: every write goes to the end.
bool AtEnd(Handle, qint64) {
    return true;
}

bool CutTo(Handle handle, qint64 size) {
    return ftruncate(handle, size) == 0 && Sync(handle);
}

bool CloseNative(Handle handle) {
    return ::close(handle) == 0;
}
#endif

// Closes the handle when it goes; keeps the error code of the call that failed.
class HandleGuard {
public:
    explicit HandleGuard(Handle handle)
        : handle_(handle) {}
    ~HandleGuard() {
        if (handle_ != kNoHandle) {
            const unsigned long error = LastError();
            CloseNative(handle_);
#ifdef _WIN32
            SetLastError(error);
#else
            errno = static_cast<int>(error);
#endif
        }
    }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    Handle get() const {
        return handle_;
    }
    bool Ok() const {
        return handle_ != kNoHandle;
    }
    // Closes now, as a close may report a failed write.
    bool Close() {
        return CloseNative(std::exchange(handle_, kNoHandle));
    }
    void Reset(Handle handle) {
        if (Ok())
            Close();
        handle_ = handle;
    }

private:
    Handle handle_;
};

} // namespace

void SetBeforeSync(std::function<void()> wait) {
    BeforeSync() = std::move(wait);
}

std::optional<FileIdentity> IdentityOf(const QString& path) {
#ifdef _WIN32
    // Opening for no access reads what the file is while others hold it, directories too.
    HandleGuard file(CreateFileW(Native(path).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Ok())
        return std::nullopt;
    return IdentityOfHandle(file.get());
#else
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
#endif
}

QString ErrnoWords(int code) {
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
        return QStringLiteral("磁盘是只读的");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("文件正被其他程序使用");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case EPIPE:
        return QStringLiteral("接收输出的程序已经退出");
    case EFBIG:
        return QStringLiteral("文件太大");
    default:
        break;
    }
    return QStringLiteral("系统错误代码 %1").arg(code);
}

QString SystemErrorWords(unsigned long code) {
#ifdef _WIN32
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("磁盘已满");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("文件正被其他程序（如 Excel）打开，请先关闭它");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("没有写入权限，或文件是只读的、正被其他程序打开");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("磁盘有写保护");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("文件或文件夹不存在");
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return QStringLiteral("接收输出的程序已经退出");
    default:
        break;
    }
    return QStringLiteral("系统错误代码 %1").arg(code);
#else
    return ErrnoWords(static_cast<int>(code));
#endif
}

bool IsStream(const QString& path) {
#ifdef _WIN32
    const QString name = QFileInfo(path).completeBaseName().toUpper();
    static const QStringList devices{QStringLiteral("NUL"), QStringLiteral("CON"),
                                     QStringLiteral("PRN"), QStringLiteral("AUX")};
    const bool numbered =
        name.size() == 4 &&
        (name.startsWith(QStringLiteral("COM")) || name.startsWith(QStringLiteral("LPT"))) &&
        name[3].isDigit();
    return devices.contains(name) || numbered ||
           QDir::toNativeSeparators(path).startsWith(QStringLiteral("\\\\.\\"));
#else
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode) &&
           !S_ISDIR(info.st_mode);
#endif
}

QString RealPath(const QString& path) {
    QFileInfo info(path);
    // A chain of links ends within a few; a loop is left as it is, and fails when opened.
    for (int links = 0; info.isSymLink() && links < 40; ++links)
        info.setFile(info.symLinkTarget());
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

std::unique_ptr<FileLock> LockOutput(const QString& path, QString& error) {
    const QString lockPath = RealPath(path) + QStringLiteral(".lock");
    FileLock::Result result = FileLock::Result::Failed;
    QString why;
    std::unique_ptr<FileLock> lock = FileLock::TryLock(lockPath, result, why);
    if (lock) {
        lock->RemoveWhenReleased();
        return lock;
    }
    error = result == FileLock::Result::Held
                ? QStringLiteral("另一个查询正在写输出文件 %1（见锁文件 %2），不能同时运行两个")
                      .arg(path, QDir::toNativeSeparators(lockPath))
                : QStringLiteral("无法建立锁文件 %1：%2")
                      .arg(QDir::toNativeSeparators(lockPath), OutputFolderProblem(lockPath));
    return nullptr;
}

QString RecordFile::Failed(const QString& what, unsigned long code) const {
    return QStringLiteral("无法%1输出文件 %2：%3").arg(what, path_, SystemErrorWords(code));
}

QString RecordFile::Replace(QByteArrayView bytes) {
    return Replace([&](const Writer& write) { return write(bytes); });
}

QString RecordFile::Replace(const std::function<QString(const Writer&)>& produce) {
    const QString part = PartPath(path_);
#ifdef _WIN32
    HandleGuard file(CreateFileW(Native(part).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
#else
    HandleGuard file(::open(QFile::encodeName(part).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
#endif
    if (!file.Ok())
        return Failed(QStringLiteral("写入"), LastError());
    const auto removePart = [&] { QFile::remove(part); };
    const Writer write = [&](QByteArrayView bytes) -> QString {
        if (!WriteAll(file.get(), bytes))
            return Failed(QStringLiteral("写入"), LastError());
        return {};
    };
    if (const QString error = produce(write); !error.isEmpty()) {
        file.Close();
        removePart();
        return error;
    }
    if (!Sync(file.get())) {
        const QString error = Failed(QStringLiteral("写入"), LastError());
        file.Close();
        removePart();
        return error;
    }
    if (!file.Close()) {
        const QString error = Failed(QStringLiteral("写入"), LastError());
        removePart();
        return error;
    }
#ifdef _WIN32
    const bool renamed = WhileHeld(path_, notice_, [&] {
        return MoveFileExW(Native(part).c_str(), Native(path_).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    });
#else
    const bool renamed =
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path_).constData()) == 0;
#endif
    if (!renamed) {
        const QString error = Failed(QStringLiteral("替换"), LastError());
        removePart();
        return error;
    }
#ifndef _WIN32
    // The rename itself reaches the disk with its folder.
    const QString folder = QFileInfo(path_).absolutePath();
    HandleGuard directory(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC));
    if (directory.Ok())
        Sync(directory.get());
#endif
    return Remember();
}

QString RecordFile::Remember() {
#ifdef _WIN32
    HandleGuard file(
        OpenExisting(path_, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
#else
    HandleGuard file(::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC));
#endif
    const std::optional<FileIdentity> identity =
        file.Ok() ? IdentityOfHandle(file.get(), &size_) : std::nullopt;
    if (!identity)
        return Failed(QStringLiteral("读取"), LastError());
    identity_ = *identity;
    return {};
}

QString RecordFile::Adopt(qint64 size) {
#ifdef _WIN32
    HandleGuard file(INVALID_HANDLE_VALUE);
    WhileHeld(path_, notice_, [&] {
        file.Reset(OpenExisting(path_, GENERIC_WRITE, FILE_SHARE_READ));
        return file.Ok();
    });
    if (!file.Ok())
        return Failed(QStringLiteral("打开"), LastError());
    LARGE_INTEGER end{};
    end.QuadPart = size;
    if (!SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get()) ||
        !Sync(file.get()))
        return Failed(QStringLiteral("写入"), LastError());
#else
    HandleGuard file(::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC));
    if (!file.Ok())
        return Failed(QStringLiteral("打开"), LastError());
    if (ftruncate(file.get(), size) != 0 || !Sync(file.get()))
        return Failed(QStringLiteral("写入"), LastError());
#endif
    file.Close();
    return Remember();
}

namespace {

QString RemovedMessage(const QString& path) {
    return QStringLiteral("输出文件 %1 在运行中被删除或移走了，已停止").arg(path);
}

QString ReplacedMessage(const QString& path) {
    return QStringLiteral("输出文件 %1 在运行中被其他程序替换或改动了，已停止，以免表格损坏")
        .arg(path);
}

} // namespace

QString RecordFile::CheckUnchanged() const {
    const std::optional<FileIdentity> identity = IdentityOf(path_);
    if (!identity)
        return RemovedMessage(path_);
    if (*identity != identity_ || QFileInfo(path_).size() != size_)
        return ReplacedMessage(path_);
    return {};
}

QString RecordFile::Append(QByteArrayView bytes) {
#ifdef _WIN32
    HandleGuard file(INVALID_HANDLE_VALUE);
    WhileHeld(path_, notice_, [&] {
        // Written at its end, and cut back when a write fails: write access, not append only.
        file.Reset(OpenExisting(path_, GENERIC_WRITE, FILE_SHARE_READ));
        return file.Ok();
    });
#else
    HandleGuard file(::open(QFile::encodeName(path_).constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
#endif
    if (!file.Ok()) {
        const unsigned long error = LastError();
#ifdef _WIN32
        const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
#else
        const bool gone = error == ENOENT;
#endif
        if (gone)
            return RemovedMessage(path_);
        return Failed(QStringLiteral("打开"), error);
    }
    qint64 size = 0;
    const std::optional<FileIdentity> identity = IdentityOfHandle(file.get(), &size);
    // What a failed append of ours left (a full disk) is cut off before the next one.
    const bool ownTail = tornTail_ && size > size_;
    if (!identity || *identity != identity_ || (size != size_ && !ownTail))
        return ReplacedMessage(path_);
    if (ownTail && !CutTo(file.get(), size_))
        return Failed(QStringLiteral("写入"), LastError());
    tornTail_ = false;
    if (!AtEnd(file.get(), size_) || !WriteAll(file.get(), bytes) || !Sync(file.get())) {
        const unsigned long error = LastError();
        // The file is left as it was, so that the next record can be written once there is room.
        tornTail_ = !CutTo(file.get(), size_);
        return Failed(QStringLiteral("写入"), error);
    }
    if (!file.Close())
        return Failed(QStringLiteral("写入"), LastError());
    size_ += bytes.size();
    return {};
}

} // namespace xjt::batch
