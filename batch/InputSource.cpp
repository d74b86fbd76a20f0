#include "InputSource.h"

#include <QFile>

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace xjt::batch {

InputBytes ReadInput(const QString& path) {
    QFile file;
    if (path.isEmpty() || path == QStringLiteral("-")) {
#ifdef _WIN32
        // A UTF-16 list must reach the decoder as it was written, not with its CR LF turned.
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        if (!file.open(stdin, QIODevice::ReadOnly))
            return {{}, QStringLiteral("无法读取标准输入")};
    } else {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return {{}, QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString())};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString())};
    return {std::move(bytes), {}};
}

} // namespace xjt::batch
