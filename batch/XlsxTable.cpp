#include "XlsxTable.h"
#include "SystemError.h"

#include "CsvTable.h"
#include "DiskFile.h"
#include "Identifier.h"
#include "LabelColumns.h"
#include "OutputTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace xjt::batch {

namespace {

constexpr int kNarrowestColumn = 6;
constexpr int kWidestColumn = 60;
// Excel holds at most this many characters in a cell, and this many columns in a sheet.
constexpr qsizetype kLongestCell = 32767;
constexpr qsizetype kMostColumns = 16384;
// libxlsxwriter keeps each link until the sheet is closed (about 3 KB each), so past this many an
// address stays text and memory stops growing with the rows; Excel itself takes at most 65530.
constexpr int kMostLinks = 10000;
const QString kScratchName = QStringLiteral("table.xlsx");

bool IsWide(char32_t ch) {
    return (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0xA4CF) ||
           (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60) ||
           (ch >= 0xFFE0 && ch <= 0xFFE6) || ch >= 0x20000;
}

// The widest line of each column, header included.
class ColumnWidths {
public:
    void Fit(qsizetype column, const QString& text) {
        if (static_cast<std::size_t>(column) >= widths_.size())
            widths_.resize(static_cast<std::size_t>(column) + 1, kNarrowestColumn);
        for (QStringView line : QStringView(text).split(u'\n')) {
            int& width = widths_[static_cast<std::size_t>(column)];
            width = std::max(width, std::min(DisplayWidth(line) + 2, kWidestColumn));
        }
    }
    int Of(qsizetype column) const { return widths_.at(static_cast<std::size_t>(column)); }

private:
    std::vector<int> widths_;
};

// What a cell holds: no control character (the sheet's XML cannot hold one), within Excel's limit.
QByteArray CellText(const QString& value) {
    QString text = value.left(kLongestCell);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& ch : text) {
        if (ch.unicode() < 0x20 && ch != u'\n' && ch != u'\t')
            ch = QChar(0xFFFD);
    }
    return text.toUtf8();
}

// The path as libxlsxwriter opens it: it passes its bytes to fopen, which on Windows reads them in
// the system's code page, so a folder that code page cannot spell is given by its short name.
QByteArray LibraryPath(const QString& path) {
#ifdef _WIN32
    const QByteArray local = path.toLocal8Bit();
    if (QString::fromLocal8Bit(local) == path)
        return local;
    wchar_t shortPath[MAX_PATH];
    const DWORD length =
        GetShortPathNameW(reinterpret_cast<const wchar_t*>(path.utf16()), shortPath, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return QString::fromWCharArray(shortPath, static_cast<qsizetype>(length)).toLocal8Bit();
    return local;
#else
    return QFile::encodeName(path);
#endif
}

struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

QString LibraryError(lxw_error error) {
    QString why;
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        why = QStringLiteral("内存不足");
        break;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        why = QStringLiteral("无法写入临时文件（磁盘已满或没有权限）");
        break;
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        why = QStringLiteral("超过了 Excel 一个工作表的1048576行（表头一行，结果最多1048575行）");
        break;
    default:
        why = QString::fromUtf8(lxw_strerror(error));
    }
    return QStringLiteral("生成 Excel 表格时出错：%1").arg(why);
}

// The labels that get a column of their own: all of them, unless the sheet cannot hold them.
struct SheetLabels {
    QStringList kept;
    qsizetype left = 0; // the labels past Excel's last column, told in the header's last cell
};

SheetLabels FitLabels(const QStringList& labels, qsizetype fixedColumns) {
    const qsizetype room = kMostColumns - fixedColumns;
    if (labels.size() <= room)
        return {labels, 0};
    // One column is kept for saying where the rest went.
    return {labels.mid(0, room - 1), labels.size() - (room - 1)};
}

QString LeftOutHeader(qsizetype left) {
    return QStringLiteral("另有%1项超出了 Excel 一个工作表的16384列，未写进此表（都在 .jsonl "
                          "记录文件里，CSV 表格也有）")
        .arg(left);
}

// The identifier column in the Text number format (@), its cells and the column itself: an IMEI
// the dealer types into it later keeps its leading 0 and all its digits.
lxw_format* TextFormat(lxw_workbook* workbook, lxw_worksheet* sheet, qsizetype column,
                       double width) {
    lxw_format* text = workbook_add_format(workbook);
    if (text) {
        format_set_num_format(text, "@");
        const auto at = static_cast<lxw_col_t>(column);
        worksheet_set_column(sheet, at, at, width, text);
    }
    return text;
}

// A row's cells: the list's own, then the record's (none for a row left out).
QStringList RowFields(const QStringList& listCells, const BatchRecord* record,
                      const QStringList& labels) {
    return record ? listCells + RecordFields(*record, labels) : listCells;
}

// Writes the sheet into `scratch`, a file of the scratch folder.
QString WriteWorkbook(const QString& scratchDir, const QString& scratch,
                      const QStringList& listColumns, const SheetReplay& replay) {
    LabelColumns labels;
    ColumnWidths widths;
    const qsizetype lead = listColumns.size();
    const QStringList fixed = listColumns + FixedColumns();
    for (qsizetype column = 0; column < fixed.size(); ++column)
        widths.Fit(column, fixed[column]);
    qsizetype rows = 0;
    QString error = replay([&](const QStringList& listCells, const BatchRecord* record) {
        if (record)
            labels.Add(record->rows);
        const QStringList fields = RowFields(listCells, record, labels.Labels());
        for (qsizetype column = 0; column < fields.size(); ++column)
            widths.Fit(column, fields[column]);
        ++rows;
    });
    if (!error.isEmpty())
        return error;
    const SheetLabels sheetLabels = FitLabels(labels.Labels(), fixed.size());
    QStringList header = fixed + sheetLabels.kept;
    if (sheetLabels.left > 0)
        header << LeftOutHeader(sheetLabels.left);
    for (qsizetype column = 0; column < header.size(); ++column)
        widths.Fit(column, header[column]);

    QByteArray tmpdir = LibraryPath(scratchDir);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    std::unique_ptr<lxw_workbook, WorkbookFree> workbook(
        workbook_new_opt(LibraryPath(scratch).constData(), &options));
    if (!workbook)
        return LibraryError(LXW_ERROR_CREATING_XLSX_FILE);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), kXlsxSheetName);
    lxw_format* bold = workbook_add_format(workbook.get());
    if (!sheet || !bold)
        return LibraryError(LXW_ERROR_MEMORY_MALLOC_FAILED);
    format_set_bold(bold);
    // The columns are counted in a type wider than the library's: its last column is 65535.
    const qsizetype columns = header.size();
    for (qsizetype column = 0; column < columns; ++column) {
        const auto at = static_cast<lxw_col_t>(column);
        worksheet_set_column(sheet, at, at, widths.Of(column), nullptr);
    }
    lxw_format* const identifierFormat = TextFormat(workbook.get(), sheet, lead, widths.Of(lead));
    if (!identifierFormat)
        return LibraryError(LXW_ERROR_MEMORY_MALLOC_FAILED);
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows),
                         static_cast<lxw_col_t>(columns - 1));
    for (qsizetype column = 0; column < columns; ++column)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column),
                               CellText(header[column]).constData(), bold);

    const auto offerColumn = static_cast<lxw_col_t>(lead + 4);
    lxw_row_t row = 0;
    int links = 0;
    lxw_error failed = LXW_NO_ERROR;
    error = replay([&](const QStringList& listCells, const BatchRecord* record) {
        ++row;
        const QStringList fields = RowFields(listCells, record, sheetLabels.kept);
        for (qsizetype field = 0; field < fields.size() && !failed; ++field) {
            const auto column = static_cast<lxw_col_t>(field);
            const QByteArray text = CellText(fields[field]);
            if (text.isEmpty())
                continue;
            // Past Excel's limits on links a cell still shows the address, as text.
            if (column == offerColumn && links < kMostLinks &&
                worksheet_write_url(sheet, row, column, text.constData(), nullptr) ==
                    LXW_NO_ERROR) {
                ++links;
                continue;
            }
            // The list's own cells that look like identifiers keep their digits in the same way.
            const bool identifierCell =
                field == lead ||
                (field < lead &&
                 CheckIdentifier(ReadAsWritten(CleanCell(fields[field]))) == NotIdentifier::None);
            failed = worksheet_write_string(sheet, row, column, text.constData(),
                                            identifierCell ? identifierFormat : nullptr);
        }
    });
    if (!error.isEmpty())
        return error;
    if (failed)
        return LibraryError(failed);
    if (const lxw_error closed = workbook_close(workbook.release()); closed != LXW_NO_ERROR)
        return LibraryError(closed);
    return {};
}

} // namespace

int DisplayWidth(QStringView text) {
    int width = 0;
    for (const char32_t ch : text.toUcs4())
        width += IsWide(ch) ? 2 : 1;
    return width;
}

QString WriteXlsxTable(const QString& path, const RecordReplay& replay, const WaitNotice& notice) {
    return WriteXlsxTable(
        path, {},
        [&](const SheetRowVisitor& visit) {
            return replay([&](const BatchRecord& record) { visit({}, &record); });
        },
        notice);
}

QString WriteXlsxTable(const QString& path, const QStringList& listColumns,
                       const SheetReplay& replay, const WaitNotice& notice) {
    // libxlsxwriter writes to a path of its own: the workbook is made in a scratch folder, then
    // copied into place whole and synced to the disk before it replaces the old one.
    QTemporaryDir scratchDir;
    if (!scratchDir.isValid())
        return QStringLiteral("无法建立临时文件：%1").arg(FileErrorWords(scratchDir.errorString()));
    const QString scratch = scratchDir.filePath(kScratchName);
    if (const QString error = WriteWorkbook(scratchDir.path(), scratch, listColumns, replay);
        !error.isEmpty())
        return error;
    QFile made(scratch);
    if (!made.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取临时文件：%1").arg(FileErrorWords(made.errorString()));
    RecordFile file(path, notice);
    return file.Replace([&](const RecordFile::Writer& write) -> QString {
        while (!made.atEnd()) {
            if (const QString error = write(made.read(256 * 1024)); !error.isEmpty())
                return error;
        }
        if (made.error() != QFileDevice::NoError)
            return QStringLiteral("无法读取临时文件：%1").arg(FileErrorWords(made.errorString()));
        return {};
    });
}

} // namespace xjt::batch
