// .xlsx list reader fuzz target. An input that starts as a zip goes to the reader as it is, so
// the archive layer and its bounds are fuzzed. Any other input is cut at NUL bytes into the
// workbook, its relationships, the shared strings and the sheet, which are packed into a stored
// zip with the right checksums, so that mutations reach the XML readers instead of failing the
// checksum. Sanitizers catch the faults; the reader must return, and the column preview keep to
// the rows, columns and cell lengths it shows.

#include "batch/XlsxList.h"

#include <QByteArray>
#include <QList>

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

void Put(QByteArray& out, int bytes, std::uint32_t value) {
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>(value >> (8 * i) & 0xFF));
}

// Little-endian fields of two and four bytes, as given by their widths.
void Fields(QByteArray& out, std::initializer_list<std::pair<int, std::uint32_t>> fields) {
    for (const auto& [bytes, value] : fields)
        Put(out, bytes, value);
}

// A zip archive holding `parts` under `names`, uncompressed.
QByteArray StoredZip(const QList<QByteArray>& names, const QList<QByteArray>& parts) {
    QByteArray zip;
    QByteArray directory;
    const qsizetype count = std::min(names.size(), parts.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray& data = parts[i];
        const auto crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
        const auto size = static_cast<std::uint32_t>(data.size());
        const auto nameSize = static_cast<std::uint32_t>(names[i].size());
        const auto offset = static_cast<std::uint32_t>(zip.size());
        Fields(zip, {{4, 0x04034b50},
                     {2, 20},
                     {2, 0},
                     {2, 0},
                     {2, 0},
                     {2, 0},
                     {4, crc},
                     {4, size},
                     {4, size},
                     {2, nameSize},
                     {2, 0}});
        zip += names[i] + data;
        Fields(directory, {{4, 0x02014b50},
                           {2, 20},
                           {2, 20},
                           {2, 0},
                           {2, 0},
                           {2, 0},
                           {2, 0},
                           {4, crc},
                           {4, size},
                           {4, size},
                           {2, nameSize},
                           {2, 0},
                           {2, 0},
                           {2, 0},
                           {2, 0},
                           {4, 0},
                           {4, offset}});
        directory += names[i];
    }
    const auto start = static_cast<std::uint32_t>(zip.size());
    const auto entries = static_cast<std::uint32_t>(count);
    zip += directory;
    Fields(zip, {{4, 0x06054b50},
                 {2, 0},
                 {2, 0},
                 {2, entries},
                 {2, entries},
                 {4, static_cast<std::uint32_t>(directory.size())},
                 {4, start},
                 {2, 0}});
    return zip;
}

void Preview(const QByteArray& zip) {
    const xjt::batch::XlsxPreview preview = xjt::batch::ReadXlsxPreview(zip, 8, 26);
    if (preview.rows.size() > 8)
        std::abort();
    for (const QStringList& row : preview.rows) {
        if (row.size() > 26)
            std::abort();
        for (const QString& cell : row) {
            if (cell.size() > 200)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (xjt::batch::LooksLikeZip(input)) {
        (void)xjt::batch::ReadXlsxList(input, 1);
        Preview(input);
        return 0;
    }
    static const QList<QByteArray> names{"xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                         "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"};
    const QByteArray zip = StoredZip(names, input.split('\0'));
    (void)xjt::batch::ReadXlsxList(zip, 1);
    (void)xjt::batch::ReadXlsxList(zip, 2);
    Preview(zip);
    return 0;
}
