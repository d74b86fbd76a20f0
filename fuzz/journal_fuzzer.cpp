// Journal reader fuzz target: the bytes of a run's records file as the list window and a resumed
// workbook run read it back. Besides what the sanitizers catch: what is kept lies within the
// file and ends at a line end, every record read lies within what is kept, and reading back only
// the kept bytes finds the same records, nothing torn (what a resumed run keeps is whole).

#include "batch/RecordJournal.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

xjt::batch::JournalReadBack ReadBack(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return xjt::batch::ReadJournalBack(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const xjt::batch::JournalReadBack back = ReadBack(bytes);
    if (back.kept < 0 || back.kept > bytes.size() ||
        (back.kept > 0 && bytes[back.kept - 1] != '\n'))
        std::abort();
    if (!back.torn && back.kept != bytes.size())
        std::abort();
    for (const auto& line : back.records) {
        if (line.offset < 0 || line.offset >= back.kept)
            std::abort();
    }
    const xjt::batch::JournalReadBack again = ReadBack(bytes.left(back.kept));
    if (again.torn || again.kept != back.kept || again.records.size() != back.records.size() ||
        again.unreadable != back.unreadable)
        std::abort();
    for (std::size_t i = 0; i < back.records.size(); ++i) {
        if (again.records[i].identifier != back.records[i].identifier ||
            again.records[i].offset != back.records[i].offset ||
            again.records[i].answered != back.records[i].answered)
            std::abort();
    }
    return 0;
}
