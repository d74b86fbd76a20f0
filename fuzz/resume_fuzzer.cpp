// Resume reader fuzz target: the bytes of an output file as a resumed run reads it back, as the
// CSV table and as JSON Lines. Besides what the sanitizers catch: what is kept lies within the
// file, and reading back only the kept bytes finds the same records and nothing torn (what a
// resumed run keeps is itself a whole table).

#include "batch/OutputFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

xjt::batch::TableReadBack ReadBack(QByteArray bytes, xjt::batch::OutputFormat format) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return xjt::batch::ReadTableBack(buffer, format);
}

void Check(const QByteArray& bytes, xjt::batch::OutputFormat format) {
    const xjt::batch::TableReadBack table = ReadBack(bytes, format);
    if (!table.error.isEmpty())
        return;
    if (table.kept < 0 || table.kept > bytes.size() || (!table.torn && table.kept != bytes.size()))
        std::abort();
    const xjt::batch::TableReadBack again = ReadBack(bytes.left(table.kept), format);
    if (!again.error.isEmpty() || again.torn || again.kept != table.kept ||
        again.answered != table.answered || again.labels != table.labels)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Check(bytes, xjt::batch::OutputFormat::Csv);
    Check(bytes, xjt::batch::OutputFormat::JsonLines);
    return 0;
}
