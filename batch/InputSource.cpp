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

QString TooLarge(const QString& name) {
    return QStringLiteral("%1 超过了%2 MB，不像是号码清单，不读：请检查是不是选错了文件，"
                          "或者把清单分成几份")
        .arg(name)
        .arg(kLargestInput / (1024 * 1024));
}

InputBytes ReadStandardInput() {
#ifdef _WIN32
    // A UTF-16 list must reach the decoder as it was written, not with its CR LF turned.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    QByteArray bytes;
    char buffer[64 * 1024];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, stdin)) {
        bytes.append(buffer, static_cast<qsizetype>(read));
        if (bytes.size() > kLargestInput)
            return {{}, TooLarge(QStringLiteral("标准输入"))};
    }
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
    if (!file.isSequential() && file.size() > kLargestInput)
        return {{}, TooLarge(path)};
    // A device or a pipe has no size to go by: what is read is counted.
    QByteArray bytes;
    while (!file.atEnd() || file.isSequential()) {
        const QByteArray piece = file.read(64 * 1024);
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > kLargestInput)
            return {{}, TooLarge(path)};
    }
    if (file.error() != QFileDevice::NoError)
        return {
            {},
            QStringLiteral("无法读取文件 %1：%2").arg(path, FileErrorWords(file.errorString()))};
    return {std::move(bytes), {}};
}

} // namespace xjt::batch
