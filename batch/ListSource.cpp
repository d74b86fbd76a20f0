#include "ListSource.h"

#include "IdentifierList.h"
#include "InputDecoding.h"
#include "InputSource.h"
#include "XlsxList.h"

#include <optional>

namespace xjt::batch {

namespace {

ListRead FromText(const QString& text, const QString& name, int textColumn, int shownColumn,
                  QStringList notes) {
    const IdentifierList list = ReadIdentifiers(text, textColumn);
    ListRead read{list.identifiers, notes + list.notes, {}};
    if (read.identifiers.isEmpty())
        read.error = QStringLiteral("没有可查询的号码：%1第%2列里没有一个号码")
                         .arg(name.isEmpty() ? QString() : name + u' ')
                         .arg(shownColumn);
    return read;
}

} // namespace

QString UndecodableListError(const QString& name) {
    return QStringLiteral("无法识别 %1 的编码（应为UTF-8、带BOM的UTF-16或GBK文本）").arg(name);
}

ListRead ReadListText(const QString& text, const QString& name, int column) {
    return FromText(text, name, column, column, {});
}

ListRead ReadList(const QByteArray& bytes, const QString& name, int column) {
    if (LooksLikeZip(bytes)) {
        const XlsxListText sheet = ReadXlsxList(bytes, column);
        if (!sheet.error.isEmpty())
            return {{}, {}, QStringLiteral("无法读取 %1：%2").arg(name, sheet.error)};
        // The workbook's column comes as a text of one column.
        return FromText(sheet.text, name, 1, column, sheet.notes);
    }
    const std::optional<QString> text = DecodeInput(bytes);
    if (!text)
        return {{}, {}, UndecodableListError(name)};
    return ReadListText(*text, name, column);
}

} // namespace xjt::batch
