// .xlsx list reader fuzz target. An input that starts as a zip goes to the reader as it is, so
// the archive layer and its bounds are fuzzed. Any other input is cut at NUL bytes into the
// workbook, its relationships, the shared strings and the sheet, which are packed into a stored
// zip with the right checksums, so that mutations reach the XML readers instead of failing the
// checksum. Sanitizers catch the faults; the reader must return.

#include "XlsxList.h"

#include <QByteArray>
#include <QList>

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace {

void Put16(QByteArray& out, unsigned value) {
    out.append(static_cast<char>(value & 0xFF)).append(static_cast<char>(value >> 8 & 0xFF));
}

void Put32(QByteArray& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A zip archive holding `parts` under `names`, uncompressed.
QByteArray StoredZip(const QList<QByteArray>& names, const QList<QByteArray>& parts) {
    QByteArray zip;
    QByteArray directory;
    for (qsizetype i = 0; i < names.size() && i < parts.size(); ++i) {
        const QByteArray& data = parts[i];
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
        const auto offset = static_cast<std::uint32_t>(zip.size());
        const auto size = static_cast<std::uint32_t>(data.size());
        Put32(zip, 0x04034b50);
        Put16(zip, 20), Put16(zip, 0), Put16(zip, 0), Put16(zip, 0), Put16(zip, 0);
        Put32(zip, crc), Put32(zip, size), Put32(zip, size);
        Put16(zip, static_cast<unsigned>(names[i].size())), Put16(zip, 0);
        zip += names[i] + data;

        Put32(directory, 0x02014b50);
        Put16(directory, 20), Put16(directory, 20), Put16(directory, 0), Put16(directory, 0);
        Put16(directory, 0), Put16(directory, 0);
        Put32(directory, crc), Put32(directory, size), Put32(directory, size);
        Put16(directory, static_cast<unsigned>(names[i].size()));
        Put16(directory, 0), Put16(directory, 0), Put16(directory, 0), Put16(directory, 0);
        Put32(directory, 0), Put32(directory, offset);
        directory += names[i];
    }
    const auto start = static_cast<std::uint32_t>(zip.size());
    const auto entries = static_cast<unsigned>(std::min(names.size(), parts.size()));
    zip += directory;
    Put32(zip, 0x06054b50);
    Put16(zip, 0), Put16(zip, 0), Put16(zip, entries), Put16(zip, entries);
    Put32(zip, static_cast<std::uint32_t>(directory.size())), Put32(zip, start), Put16(zip, 0);
    return zip;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (xjt::batch::LooksLikeZip(input)) {
        (void)xjt::batch::ReadXlsxList(input, 1);
        return 0;
    }
    static const QList<QByteArray> names{"xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                         "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"};
    const QByteArray zip = StoredZip(names, input.split('\0'));
    (void)xjt::batch::ReadXlsxList(zip, 1);
    (void)xjt::batch::ReadXlsxList(zip, 2);
    return 0;
}
