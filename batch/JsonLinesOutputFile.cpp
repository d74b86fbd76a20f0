/*
 * Appends records to a JSON Lines file and keeps the set of identifiers it holds. Open empties the
 * file or, on resume, fills the set from its lines, and returns a table only when that worked.
 * Write then adds to both, so Holds covers earlier runs and this one.
 */
#include "JsonLinesOutputFile.h"

#include "JsonLines.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace xjt::batch {

JsonLinesOutputFile::JsonLinesOutputFile(QString path)
    : path_(std::move(path)) {}

std::unique_ptr<JsonLinesOutputFile> JsonLinesOutputFile::Open(const QString& path, bool resume,
                                                               QString& error) {
    std::unique_ptr<JsonLinesOutputFile> table(new JsonLinesOutputFile(path));
    error = resume && QFile::exists(path) ? table->ReadBack() : table->Start();
    if (!error.isEmpty())
        table.reset();
    return table;
}

QString JsonLinesOutputFile::Start() {
    // Committing with nothing written leaves an empty file and shows at once whether the path can
    // be written.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || !file.commit())
        return CannotWriteMessage(path_, file.errorString());
    return {};
}

QString JsonLinesOutputFile::ReadBack() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取输出文件 %1：%2").arg(path_, file.errorString());
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // Broken JSON gives a null document with an empty object, so it fails the same test as a
        // line without an identifier.
        const QJsonValue identifier = document.object().value(QStringLiteral("identifier"));
        if (!identifier.isString())
            return QStringLiteral("输出文件 %1 不是本程序写的 JSON Lines，不能接着写").arg(path_);
        identifiers_.insert(identifier.toString());
    }
    return {};
}

bool JsonLinesOutputFile::Holds(const QString& identifier) const {
    return identifiers_.contains(identifier);
}

QString JsonLinesOutputFile::Write(const BatchRecord& record) {
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return CannotWriteMessage(path_, file.errorString());
    const QByteArray line = JsonLine(record);
    // write may only fill QFile's buffer, so a full disk can first show in flush.
    if (file.write(line) != line.size() || !file.flush())
        return CannotWriteMessage(path_, file.errorString());
    // Added only after the flush, so a failed record does not count as held.
    identifiers_.insert(record.identifier);
    return {};
}

} // namespace xjt::batch
