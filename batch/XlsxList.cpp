#include "XlsxList.h"

#include "BatchLookup.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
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
constexpr qint64 kMostUnpacked = 320 * 1024 * 1024;    // every part read, together
// The cells of the column read, together: a string named by many cells counts for each.
constexpr qsizetype kMostListText = 32 * 1024 * 1024;
// The list's own columns an export gives back: a dealer's sheet has a few, and ours follow them
// within Excel's 16,384.
constexpr int kMostSheetColumns = 1000;
// Excel keeps 15 significant digits of a number.
constexpr int kExactDigits = 15;

QString TooLarge() {
    return QStringLiteral("文件里的内容大得不合常理（可能是恶意构造的压缩文件），不读");
}
QString OutOfMemory() {
    return QStringLiteral("内存不足，读不下这个表格");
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

QString MissingPart(const QString& name) {
    return QStringLiteral("表格里缺少 %1 这一部分，文件不完整（可能没有下载或复制完）："
                          "请在 Excel 里打开它，另存为一份新的 .xlsx 再试")
        .arg(name);
}

struct Entry {
    QByteArray bytes;
    QString error; // set when it cannot be read; `missing` when it is not there at all
    bool missing = false;
};

// What the parts of one workbook may expand to together, counted down as they are read.
struct Budget {
    qint64 archiveSize = 0;
    qint64 left = kMostUnpacked;
};

Entry ReadEntry(unzFile zip, const QString& name, qint64 largest, Budget& budget) {
    if (unzLocateFile(zip, name.toUtf8().constData(), 2) != UNZ_OK)
        return {{}, MissingPart(name), true};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK)
        return {{}, NotAWorkbook()};
    // The sizes the archive gives may lie: what comes out is counted as it comes.
    const qint64 packed =
        std::min<qint64>(static_cast<qint64>(std::min<ZPOS64_T>(info.compressed_size, 1LL << 40)),
                         budget.archiveSize);
    largest = std::min(largest, budget.left);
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
    budget.left -= entry.bytes.size();
    return entry;
}

// What went wrong in a part, in the user's words rather than the XML reader's English.
QString XmlError(const QXmlStreamReader& xml, const QString& part) {
    const QString what = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                             ? QStringLiteral("在中途断掉了")
                             : QStringLiteral("在第%1行第%2列格式不对")
                                   .arg(xml.lineNumber())
                                   .arg(xml.columnNumber());
    return QStringLiteral("表格内容已损坏（%1 %2）：请在 Excel 里打开它，另存为一份新的 .xlsx 再试")
        .arg(part, what);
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

// The shared strings, read only as far as the cells ask: a preview of the first rows reads the
// first few of a workbook's hundreds of thousands.
class SharedStrings {
public:
    SharedStrings(QString part, QByteArray bytes, QString missing)
        : part_(std::move(part))
        , bytes_(std::move(bytes))
        , missing_(std::move(missing))
        , xml_(bytes_) {}

    // String `index`, or nothing with `error` set.
    std::optional<QString> At(qsizetype index, QString& error) {
        if (!missing_.isEmpty()) {
            error = missing_;
            return std::nullopt;
        }
        while (index >= strings_.size() && !xml_.atEnd()) {
            if (xml_.readNext() != QXmlStreamReader::StartElement || xml_.name() != u"si")
                continue;
            if (strings_.size() >= kMostStrings) {
                error = TooLarge();
                return std::nullopt;
            }
            strings_ << RichText(xml_);
        }
        if (xml_.hasError()) {
            error = XmlError(xml_, part_);
            return std::nullopt;
        }
        if (index < 0 || index >= strings_.size()) {
            error = QStringLiteral("表格引用了不存在的字符串");
            return std::nullopt;
        }
        return strings_[index];
    }

private:
    QString part_;
    QByteArray bytes_;
    QString missing_; // why there are none, when a cell names one
    QXmlStreamReader xml_;
    QStringList strings_;
};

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

// Sees each cell of the wanted columns in the sheet's order; false stops the reading.
using CellVisitor = std::function<bool(int row, int column, Cell cell)>;

// The value of a cell of type `type` that holds `value`.
std::optional<Cell> CellValue(const QString& type, const QString& value, bool inlineText,
                              SharedStrings& strings, QString& error) {
    Cell cell;
    if (type == u"s" && !inlineText) {
        bool ok = false;
        const qsizetype index = value.toLongLong(&ok);
        if (!ok) {
            error = QStringLiteral("表格引用了不存在的字符串");
            return std::nullopt;
        }
        std::optional<QString> text = strings.At(index, error);
        if (!text)
            return std::nullopt;
        cell.value = std::move(*text);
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
    return cell;
}

// Reads the cells of columns `first` to `last` (from 1); empty on success, else why not.
QString ReadCells(const QByteArray& sheet, const QString& part, SharedStrings& strings, int first,
                  int last, const CellVisitor& visit) {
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
                return QStringLiteral("表格的行号不对");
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
            return QStringLiteral("表格的单元格位置不对：%1").arg(reference.left(20));
        }
        if (row < 1 || cellColumn > kLastColumn)
            return QStringLiteral("表格的单元格位置不对");
        if (cellColumn < first || cellColumn > last) {
            xml.skipCurrentElement();
            continue;
        }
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
        QString error;
        std::optional<Cell> cell = CellValue(type, value, inlineText, strings, error);
        if (!cell)
            return error;
        if (!visit(row, cellColumn, std::move(*cell)))
            return {};
    }
    if (xml.hasError())
        return XmlError(xml, part);
    return {};
}

// The first sheet of a workbook, ready for its cells to be read.
struct Sheet {
    QByteArray bytes;
    QString part;
    std::unique_ptr<SharedStrings> strings;
    QString error;
};

Sheet OpenSheet(QByteArrayView bytes) {
    MemoryStream memory{bytes};
    zlib_filefunc64_def functions{OpenMemory, ReadMemory,  WriteMemory, TellMemory,
                                  SeekMemory, CloseMemory, MemoryError, &memory};
    const Zip zip(unzOpen2_64("", &functions));
    unz_global_info64 global{};
    if (!zip || unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK)
        return {{}, {}, {}, NotAWorkbook()};
    if (global.number_entry > kMostEntries)
        return {{}, {}, {}, TooLarge()};

    Budget budget{bytes.size()};
    const Entry workbook =
        ReadEntry(zip.get(), QStringLiteral("xl/workbook.xml"), kLargestPart, budget);
    if (workbook.missing)
        return {{}, {}, {}, NotAWorkbook()};
    if (!workbook.error.isEmpty())
        return {{}, {}, {}, workbook.error};
    const Entry relationships =
        ReadEntry(zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), kLargestPart, budget);
    if (!relationships.error.isEmpty())
        return {{}, {}, {}, relationships.error};
    const std::optional<QString> sheetId = FirstSheetId(workbook.bytes);
    const Parts parts = sheetId ? FindParts(relationships.bytes, *sheetId) : Parts{};
    if (parts.sheet.isEmpty())
        return {{}, {}, {}, QStringLiteral("表格里没有工作表")};

    Entry strings;
    if (!parts.sharedStrings.isEmpty()) {
        strings = ReadEntry(zip.get(), parts.sharedStrings, kLargestStrings, budget);
        if (!strings.error.isEmpty() && !strings.missing)
            return {{}, {}, {}, strings.error};
    } else {
        strings.error = QStringLiteral("表格引用了不存在的字符串");
    }
    Entry sheet = ReadEntry(zip.get(), parts.sheet, kLargestSheet, budget);
    if (!sheet.error.isEmpty())
        return {{}, {}, {}, sheet.error};
    return {std::move(sheet.bytes),
            parts.sheet,
            std::make_unique<SharedStrings>(parts.sharedStrings, std::move(strings.bytes),
                                            strings.error),
            {}};
}

XlsxListText ReadColumn(QByteArrayView bytes, int column, const StopFlag* stop) {
    Sheet sheet = OpenSheet(bytes);
    if (!sheet.error.isEmpty())
        return {{}, {}, sheet.error, {}};
    std::map<int, Cell> rows;
    QMap<int, QStringList> wholeRows;
    qsizetype total = 0;
    qsizetype wholeTotal = 0; // the other columns' text, an empty cell before a value counted too
    bool tooMuch = false;
    bool stopped = false;
    const QString error =
        ReadCells(sheet.bytes, sheet.part, *sheet.strings, 1, kLastColumn,
                  [&](int row, int cellColumn, Cell cell) {
                      if (stop && stop->Raised()) {
                          stopped = true;
                          return false;
                      }
                      if (wholeTotal <= kMostListText && !cell.value.isEmpty() &&
                          cellColumn <= kMostSheetColumns) {
                          QStringList& cells = wholeRows[row];
                          wholeTotal += cell.value.size() + 1 +
                                        std::max<qsizetype>(0, cellColumn - cells.size());
                          if (cells.size() < cellColumn)
                              cells.resize(cellColumn);
                          cells[cellColumn - 1] = cell.rounded ? cell.shown : cell.value;
                      }
                      if (cellColumn != column)
                          return true;
                      total += cell.value.size() + 1;
                      if (total > kMostListText) {
                          tooMuch = true;
                          return false;
                      }
                      rows[row] = std::move(cell);
                      return true;
                  });
    if (stopped)
        return {{}, {}, {}, {}, true};
    if (!error.isEmpty())
        return {{}, {}, error, {}};
    if (tooMuch)
        return {{}, {}, TooLarge(), {}};

    XlsxListText list;
    if (wholeTotal <= kMostListText)
        list.rows = std::move(wholeRows);
    int line = 1;
    for (const auto& [row, cell] : rows) {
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

XlsxPreview ReadPreview(QByteArrayView bytes, int rows, int columns) {
    Sheet sheet = OpenSheet(bytes);
    if (!sheet.error.isEmpty())
        return {{}, sheet.error};
    // A preview shows the start of each cell: the table is for picking a column.
    constexpr qsizetype kShownCell = 200;
    std::map<int, QStringList> cells;
    const QString error = ReadCells(
        sheet.bytes, sheet.part, *sheet.strings, 1, columns, [&](int row, int column, Cell cell) {
            const QString shown = cell.value.left(kShownCell).trimmed();
            if (shown.isEmpty())
                return true;
            if (!cells.contains(row) && static_cast<int>(cells.size()) >= rows)
                return false;
            QStringList& line = cells[row];
            if (line.size() < column)
                line.resize(column);
            line[column - 1] = shown;
            return true;
        });
    if (!error.isEmpty())
        return {{}, error};
    XlsxPreview preview;
    for (auto& [row, line] : cells)
        preview.rows << std::move(line);
    return preview;
}

} // namespace

bool LooksLikeZip(QByteArrayView bytes) {
    return bytes.startsWith("PK\x03\x04");
}

XlsxListText ReadXlsxList(QByteArrayView bytes, int column, const StopFlag* stop) {
    try {
        return ReadColumn(bytes, column, stop);
    } catch (const std::bad_alloc&) {
        return {{}, {}, OutOfMemory(), {}};
    }
}

XlsxPreview ReadXlsxPreview(QByteArrayView bytes, int rows, int columns) {
    try {
        return ReadPreview(bytes, rows, columns);
    } catch (const std::bad_alloc&) {
        return {{}, OutOfMemory()};
    }
}

} // namespace xjt::batch
