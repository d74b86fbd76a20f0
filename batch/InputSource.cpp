#include "InputSource.h"
#include "SystemError.h"

#include <QFile>

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace xjt::batch {

namespace {

InputBytes ReadStandardInput() {
#ifdef _WIN32
    // A UTF-16 list must reach the decoder as it was written, not with its CR LF turned.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    QByteArray bytes;
    char buffer[64 * 1024];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, stdin))
        bytes.append(buffer, static_cast<qsizetype>(read));
    if (std::ferror(stdin))
        return {{}, QStringLiteral("无法读取标准输入")};
    return {std::move(bytes), {}};
}

} // namespace

InputBytes ReadInput(const QString& path) {
    if (path.isEmpty() || path == QStringLiteral("-"))
        return ReadStandardInput();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {
            {},
            QStringLiteral("无法读取文件 %1：%2").arg(path, FileErrorWords(file.errorString()))};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {
            {},
            QStringLiteral("无法读取文件 %1：%2").arg(path, FileErrorWords(file.errorString()))};
    return {std::move(bytes), {}};
}

} // namespace xjt::batch
