#include "OutputFolder.h"

#include <QDir>
#include <QFileInfo>

namespace xjt::batch {

QString OutputFolderProblem(const QString& path) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const QFileInfo info(QFileInfo(path).absolutePath());
    const QString elsewhere = QStringLiteral("请把输出文件放到一个可以写的文件夹里（例如“文档”）");
    if (!info.exists())
        return QStringLiteral("文件夹 %1 不存在：请先建立它，或%2").arg(folder, elsewhere);
    if (!info.isDir())
        return QStringLiteral("%1 不是文件夹：%2").arg(folder, elsewhere);
    if (!info.isWritable())
        return QStringLiteral(
                   "文件夹 %1 是只读的，不能在里面建立文件：%2，或者改一下这个文件夹的权限")
            .arg(folder, elsewhere);
    return QStringLiteral("系统不允许在文件夹 %1 里建立文件（可能没有权限或磁盘已满）：%2")
        .arg(folder, elsewhere);
}

} // namespace xjt::batch
