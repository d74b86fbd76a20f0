// List reader fuzz target: the bytes of an identifier list as the batch program reads a file
// (decoding: UTF-8, UTF-16, GBK), then its records (CSV or tab-separated, quotes, every kind of
// line end) and the identifier rules, the first byte choosing the column. Besides what the
// sanitizers catch, every identifier read must pass the rules, once.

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
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    const std::optional<QString> text = xjt::batch::DecodeInput(bytes);
    if (!text)
        return 0;
    const xjt::batch::IdentifierList list = xjt::batch::ReadIdentifiers(*text, column);
    QSet<QString> seen;
    for (const QString& identifier : list.identifiers) {
        if (xjt::batch::CheckIdentifier(identifier) != xjt::batch::NotIdentifier::None ||
            xjt::batch::CleanCell(identifier) != identifier || seen.contains(identifier))
            std::abort();
        seen.insert(identifier);
    }
    return 0;
}
