// List reader fuzz target: the bytes of an identifier list as the batch program reads a file
// (decoding: UTF-8, UTF-16, GBK, NUL padding; what a file is that cannot be decoded), then its
// records (CSV or tab-separated, quotes, every kind of line end) and the identifier rules (labels,
// groups and dashes, the lost leading 0), the first byte choosing the column and whether lost 0s
// are put back. Besides what the sanitizers catch, every identifier read must pass the rules,
// once; every lost 0 is one of them; the column finder names a column of the first rows.

#include "batch/Identifier.h"
#include "batch/IdentifierList.h"
#include "batch/InputDecoding.h"

#include <QByteArray>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int column = data[0] % 4 + 1;
    const bool restore = (data[0] & 0x80) != 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    const std::optional<QString> text = xjt::batch::DecodeInput(bytes);
    if (!text) {
        if (xjt::batch::UnreadableReason(bytes).isEmpty())
            std::abort();
        return 0;
    }
    const xjt::batch::IdentifierList list =
        xjt::batch::ReadIdentifiers(*text, column, {.restoreLeadingZeros = restore});
    for (const QString& lost : list.lostZeros) {
        if (restore || !list.identifiers.contains(lost) || !xjt::batch::WithLostLeadingZero(lost))
            std::abort();
    }
    const QList<QStringList> rows = xjt::batch::FirstRecords(*text, 8);
    const xjt::batch::LikelyColumn likely = xjt::batch::FindIdentifierColumn(rows);
    if (likely.column < 1 || likely.identifiers < 0 || likely.identifiers > rows.size())
        std::abort();
    for (const QStringList& row : rows) {
        for (const QString& field : row) {
            if (field.size() > 200)
                std::abort();
        }
    }
    QSet<QString> seen;
    for (const QString& identifier : list.identifiers) {
        if (xjt::batch::CheckIdentifier(identifier) != xjt::batch::NotIdentifier::None ||
            xjt::batch::CleanCell(identifier) != identifier || seen.contains(identifier))
            std::abort();
        seen.insert(identifier);
    }
    return 0;
}
