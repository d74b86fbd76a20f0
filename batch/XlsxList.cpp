#include "XlsxList.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace xjt::batch {

namespace {

// Excel's own limits, and what a list of identifiers comes nowhere near.
constexpr int kLastRow = 1048576;
constexpr int kLastColumn = 16384;
constexpr qsizetype kMostStrings = 2 * 1024 * 1024;
constexpr int kMostEntries = 10000;
constexpr qint64 kLargestPart = 4 * 1024 * 1024;       // workbook.xml and its relationships
constexpr qint64 kLargestStrings = 64 * 1024 * 1024;   // sharedStrings.xml
constexpr qint64 kLargestSheet = 256 * 1024 * 1024;    // the sheet
constexpr qint64 kExpansionChecked = 16 * 1024 * 1024; // smaller entries may expand as they like
constexpr qint64 kMostExpansion = 200;                 // XML rarely packs better than 1:20
// Excel keeps 15 significant digits of a number.
constexpr int kExactDigits = 15;

QString TooLarge() {
    return QStringLiteral("文件里的内容大得不合常理（可能是恶意构造的压缩文件），不读");
}
QString NotAWorkbook() {
    return QStringLiteral("不是 Excel 表格（.xlsx）");
}

// The zip read from memory through minizip's file functions.
struct MemoryStream {
    QByteArrayView bytes;
    qint64 position = 0;
};

voidpf ZCALLBACK OpenMemory(voidpf opaque, const void*, int) {
    static_cast<MemoryStream*>(opaque)->position = 0;
    return opaque;
}
uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* memory = static_cast<MemoryStream*>(stream);
    const qint64 left = memory->bytes.size() - memory->position;
    const qint64 count =
        std::clamp<qint64>(static_cast<qint64>(size), 0, std::max<qint64>(left, 0));
    if (count > 0)
        std::memcpy(buffer, memory->bytes.data() + memory->position,
                    static_cast<std::size_t>(count));
    memory->position += count;
    return static_cast<uLong>(count);
}
uLong ZCALLBACK WriteMemory(voidpf, voidpf, const void*, uLong) {
    return 0;
}
ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(static_cast<MemoryStream*>(stream)->position);
}
long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* memory = static_cast<MemoryStream*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = memory->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = memory->bytes.size();
    if (offset > static_cast<ZPOS64_T>(memory->bytes.size()) ||
        base + static_cast<qint64>(offset) > memory->bytes.size())
        return -1;
    memory->position = base + static_cast<qint64>(offset);
    return 0;
}
int ZCALLBACK CloseMemory(voidpf, voidpf) {
    return 0;
}
int ZCALLBACK MemoryError(voidpf, voidpf) {
    return 0;
}

struct ZipClose {
    void operator()(unzFile zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<std::remove_pointer_t<unzFile>, ZipClose>;

struct Entry {
    QByteArray bytes;
    QString error; // set when it cannot be read; `missing` when it is not there at all
    bool missing = false;
};

Entry ReadEntry(unzFile zip, const QString& name, qint64 largest, qint64 archiveSize) {
    if (unzLocateFile(zip, name.toUtf8().constData(), 2) != UNZ_OK)
        return {{}, NotAWorkbook(), true};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK)
        return {{}, NotAWorkbook()};
    // The sizes the archive gives may lie: what comes out is counted as it comes.
    const qint64 packed = std::min<qint64>(
        static_cast<qint64>(std::min<ZPOS64_T>(info.compressed_size, 1LL << 40)), archiveSize);
    if (info.uncompressed_size > static_cast<ZPOS64_T>(largest)) {
        unzCloseCurrentFile(zip);
        return {{}, TooLarge()};
    }
    Entry entry;
    // Only what the archive's data can hold is reserved ahead: the size it gives is a claim.
    entry.bytes.reserve(static_cast<qsizetype>(
        std::min<ZPOS64_T>(info.uncompressed_size, static_cast<ZPOS64_T>(packed) * 4 + 4096)));
    char buffer[64 * 1024];
    for (;;) {
        const int read = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (read < 0) {
            entry = {{}, QStringLiteral("文件已损坏，无法解压")};
            break;
        }
        if (read == 0)
            break;
        entry.bytes.append(buffer, read);
        const qint64 size = entry.bytes.size();
        if (size > largest || (size > kExpansionChecked && size > packed * kMostExpansion)) {
            entry = {{}, TooLarge()};
            break;
        }
    }
    if (unzCloseCurrentFile(zip) == UNZ_CRCERROR && entry.error.isEmpty())
        entry = {{}, QStringLiteral("文件已损坏（校验和不符）")};
    return entry;
}

QString XmlError(const QXmlStreamReader& xml) {
    return QStringLiteral("表格内容已损坏（%1）").arg(xml.errorString());
}

// The text of a string item or an inline string: its runs joined, its phonetic guides left out.
QString RichText(QXmlStreamReader& xml) {
    QString text;
    const int depth = 1;
    int level = depth;
    while (level >= depth && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh") {
                xml.skipCurrentElement();
            } else if (xml.name() == u"t") {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                ++level;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --level;
        }
    }
    return text;
}

struct SharedStrings {
    QStringList strings;
    QString error;
};

SharedStrings ReadSharedStrings(const QByteArray& bytes) {
    SharedStrings shared;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
            continue;
        if (shared.strings.size() >= kMostStrings)
            return {{}, TooLarge()};
        shared.strings << RichText(xml);
    }
    if (xml.hasError())
        return {{}, XmlError(xml)};
    return shared;
}

// The relationship id of the workbook's first sheet.
std::optional<QString> FirstSheetId(const QByteArray& workbook) {
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"sheet")
            continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            if (attribute.name() == u"id")
                return attribute.value().toString();
        }
        return std::nullopt;
    }
    return std::nullopt;
}

struct Parts {
    QString sheet;
    QString sharedStrings; // empty when there are none
};

QString PartName(QStringView target) {
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.sliced(1).toString());
    return QDir::cleanPath(QStringLiteral("xl/") + target.toString());
}

Parts FindParts(const QByteArray& relationships, const QString& sheetId) {
    Parts parts;
    QXmlStreamReader xml(relationships);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView target = attributes.value(QStringLiteral("Target"));
        if (attributes.value(QStringLiteral("Id")) == sheetId)
            parts.sheet = PartName(target);
        else if (attributes.value(QStringLiteral("Type")).endsWith(u"/sharedStrings"))
            parts.sharedStrings = PartName(target);
    }
    return parts;
}

// "B12" as its column and row, from 1; nothing for anything else.
std::optional<std::pair<int, int>> CellReference(QStringView reference) {
    int column = 0;
    qsizetype at = 0;
    for (; at < reference.size() && reference[at] >= u'A' && reference[at] <= u'Z'; ++at) {
        column = column * 26 + (reference[at].unicode() - u'A' + 1);
        if (column > kLastColumn)
            return std::nullopt;
    }
    const QStringView digits = reference.sliced(at);
    if (column == 0 || digits.isEmpty() || digits.size() > 7)
        return std::nullopt;
    int row = 0;
    for (const QChar ch : digits) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        row = row * 10 + (ch.unicode() - u'0');
    }
    if (row < 1 || row > kLastRow)
        return std::nullopt;
    return std::pair{column, row};
}

struct Number {
    QString digits; // the whole number's digits, when it is one
    bool rounded = false;
};

// A number cell's value as Excel writes it ("13469002773804", "8.9860117E+18") turned back into
// its digits without going through a double.
Number NumberDigits(const QString& value) {
    qsizetype at = 0;
    QString mantissa;
    qsizetype fraction = 0;
    bool point = false;
    for (; at < value.size(); ++at) {
        const QChar ch = value[at];
        if (ch.isDigit() && ch.unicode() < 0x80) {
            mantissa += ch;
            fraction += point ? 1 : 0;
        } else if (ch == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    long long exponent = 0;
    if (at < value.size() && (value[at] == u'E' || value[at] == u'e')) {
        bool ok = false;
        exponent = value.sliced(at + 1).toLongLong(&ok);
        if (!ok || value.sliced(at + 1).startsWith(u' '))
            return {};
        at = value.size();
    }
    if (mantissa.isEmpty() || at != value.size() || exponent > kLastRow || exponent < -kLastRow)
        return {};
    exponent -= fraction;
    qsizetype first = 0;
    while (first < mantissa.size() - 1 && mantissa[first] == u'0')
        ++first;
    mantissa = mantissa.sliced(first);
    if (exponent < 0) {
        const qsizetype cut = -exponent;
        if (cut >= mantissa.size())
            return mantissa.count(u'0') == mantissa.size() ? Number{QStringLiteral("0")} : Number{};
        if (mantissa.sliced(mantissa.size() - cut).count(u'0') != cut)
            return {};
        mantissa.chop(cut);
    } else if (mantissa != u"0") {
        if (mantissa.size() + exponent > kExactDigits)
            return {{}, true};
        mantissa += QString(static_cast<qsizetype>(exponent), u'0');
    }
    if (mantissa.size() > kExactDigits)
        return {{}, true};
    return {mantissa};
}

// The list's line for a cell: one CSV field, on one line.
QString ListLine(QString value) {
    for (QChar& ch : value) {
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            ch = u' ';
    }
    if (!value.contains(u',') && !value.contains(u'"'))
        return value;
    value.replace(u'"', QStringLiteral("\"\""));
    return u'"' + value + u'"';
}

struct Cell {
    QString value;
    bool rounded = false;
    QString shown; // a rounded number as the file holds it
};

struct Column {
    std::map<int, Cell> rows;
    QString error;
};

Column ReadColumn(const QByteArray& sheet, const QStringList& strings, int wanted) {
    Column column;
    QXmlStreamReader xml(sheet);
    int row = 0;
    int cellColumn = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            const QStringView number = xml.attributes().value(QStringLiteral("r"));
            bool ok = true;
            row = number.isEmpty() ? row + 1 : number.toInt(&ok);
            if (!ok || row < 1 || row > kLastRow)
                return {{}, QStringLiteral("表格的行号不对")};
            cellColumn = 0;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView reference = attributes.value(QStringLiteral("r"));
        if (reference.isEmpty()) {
            ++cellColumn;
        } else if (const auto place = CellReference(reference)) {
            cellColumn = place->first;
            row = place->second;
        } else {
            return {{}, QStringLiteral("表格的单元格位置不对：%1").arg(reference)};
        }
        if (row < 1 || cellColumn > kLastColumn)
            return {{}, QStringLiteral("表格的单元格位置不对")};
        const QString type = attributes.value(QStringLiteral("t")).toString();
        QString value;
        bool inlineText = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == u"is") {
                value = RichText(xml);
                inlineText = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        if (cellColumn != wanted)
            continue;
        Cell cell;
        if (type == u"s" && !inlineText) {
            bool ok = false;
            const qsizetype index = value.toLongLong(&ok);
            if (!ok || index < 0 || index >= strings.size())
                return {{}, QStringLiteral("表格引用了不存在的字符串")};
            cell.value = strings[index];
        } else if ((type.isEmpty() || type == u"n") && !inlineText) {
            const QString trimmed = value.trimmed();
            const Number number = NumberDigits(trimmed);
            cell.rounded = number.rounded;
            cell.value = number.rounded || number.digits.isEmpty() ? trimmed : number.digits;
            cell.shown = trimmed;
        } else if (type == u"b") {
            cell.value = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else {
            cell.value = value;
        }
        column.rows[row] = std::move(cell);
    }
    if (xml.hasError())
        return {{}, XmlError(xml)};
    return column;
}

} // namespace

bool LooksLikeZip(QByteArrayView bytes) {
    return bytes.startsWith("PK\x03\x04");
}

XlsxListText ReadXlsxList(QByteArrayView bytes, int column) {
    MemoryStream memory{bytes};
    zlib_filefunc64_def functions{OpenMemory, ReadMemory,  WriteMemory, TellMemory,
                                  SeekMemory, CloseMemory, MemoryError, &memory};
    const Zip zip(unzOpen2_64("", &functions));
    unz_global_info64 global{};
    if (!zip || unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK)
        return {{}, {}, NotAWorkbook()};
    if (global.number_entry > kMostEntries)
        return {{}, {}, TooLarge()};

    const qint64 size = bytes.size();
    const Entry workbook =
        ReadEntry(zip.get(), QStringLiteral("xl/workbook.xml"), kLargestPart, size);
    if (!workbook.error.isEmpty())
        return {{}, {}, workbook.error};
    const Entry relationships =
        ReadEntry(zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), kLargestPart, size);
    if (!relationships.error.isEmpty())
        return {{}, {}, relationships.error};
    const std::optional<QString> sheetId = FirstSheetId(workbook.bytes);
    const Parts parts = sheetId ? FindParts(relationships.bytes, *sheetId) : Parts{};
    if (parts.sheet.isEmpty())
        return {{}, {}, QStringLiteral("表格里没有工作表")};

    SharedStrings shared;
    if (!parts.sharedStrings.isEmpty()) {
        const Entry strings = ReadEntry(zip.get(), parts.sharedStrings, kLargestStrings, size);
        if (!strings.error.isEmpty() && !strings.missing)
            return {{}, {}, strings.error};
        shared = ReadSharedStrings(strings.bytes);
        if (!shared.error.isEmpty())
            return {{}, {}, shared.error};
    }
    const Entry sheet = ReadEntry(zip.get(), parts.sheet, kLargestSheet, size);
    if (!sheet.error.isEmpty())
        return {{}, {}, sheet.error};
    const Column cells = ReadColumn(sheet.bytes, shared.strings, column);
    if (!cells.error.isEmpty())
        return {{}, {}, cells.error};

    XlsxListText list;
    int line = 1;
    for (const auto& [row, cell] : cells.rows) {
        list.text += QString(row - line, u'\n');
        line = row;
        if (cell.rounded)
            list.notes << QStringLiteral("第%1行的 %2 已被 Excel 存成数字并舍入（超过15位），"
                                         "原来的号码无法还原，未查询：请把这一列设为文本后重新填写")
                              .arg(row)
                              .arg(cell.shown);
        else
            list.text += ListLine(cell.value);
    }
    return list;
}

} // namespace xjt::batch
