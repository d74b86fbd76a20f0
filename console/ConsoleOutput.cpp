#include "ConsoleOutput.h"

#include "batch/DiskFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QStringDecoder>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace xjt::console {

namespace {

#ifdef _WIN32
bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void WriteConsoleText(HANDLE handle, const QString& text) {
    const auto* units = reinterpret_cast<const wchar_t*>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 8192));
        if (!WriteConsoleW(handle, units, chunk, &written, nullptr) || written == 0)
            return;
        units += written;
        left -= written;
    }
}
#endif

// Empty when every byte was written, otherwise why not.
QString WriteBytes(std::FILE* stream, const QByteArray& bytes) {
#ifdef _WIN32
    // CR LF stays CR LF: the C library would make it CR CR LF.
    _setmode(_fileno(stream), _O_BINARY);
#endif
    errno = 0;
    const std::size_t written =
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    if (std::fflush(stream) != 0 || written != static_cast<std::size_t>(bytes.size())) {
        const int error = errno;
        std::clearerr(stream);
        return batch::ErrnoWords(error);
    }
    return {};
}

} // namespace

void FailWritesToAClosedPipe() {
#ifndef _WIN32
    // Windows has no such signal: a write to a closed pipe fails with ERROR_NO_DATA there.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void WriteToStderr(const QString& text) {
#ifdef _WIN32
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(handle))
        return WriteConsoleText(handle, text);
#endif
    WriteBytes(stderr, text.toUtf8());
}

QString WriteToStdout(const QByteArray& utf8) {
#ifdef _WIN32
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (IsConsole(handle)) {
        // The table comes in pieces that may split a character; the decoder drops the BOM.
        static QStringDecoder decoder(QStringDecoder::Utf8);
        WriteConsoleText(handle, decoder.decode(utf8));
        return {};
    }
#endif
    return WriteBytes(stdout, utf8);
}

batch::ByteSink OpenStreamOutput(const QString& path, QString& error) {
    // Opened as it is, to write only: a device or a FIFO is never made a file; a FIFO waits for
    // its reader, as a shell's redirection does.
#ifdef _WIN32
    std::FILE* opened = _wfopen(reinterpret_cast<const wchar_t*>(path.utf16()), L"wb");
#else
    const int handle = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    std::FILE* opened = handle < 0 ? nullptr : fdopen(handle, "wb");
    if (handle >= 0 && !opened)
        ::close(handle);
#endif
    const std::shared_ptr<std::FILE> stream(opened, [](std::FILE* file) {
        if (file)
            std::fclose(file);
    });
    if (!stream) {
        error = QStringLiteral("无法打开输出文件 %1：%2").arg(path, batch::ErrnoWords(errno));
        return {};
    }
    return [stream](const QByteArray& bytes) { return WriteBytes(stream.get(), bytes); };
}

bool StdinIsTerminal() {
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
#else
    return isatty(STDIN_FILENO) == 1;
#endif
}

bool StderrIsTerminal() {
#ifdef _WIN32
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

bool StdoutIsTerminal() {
#ifdef _WIN32
    return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}

} // namespace xjt::console
