// Sheet fuzz target: the bytes of the dealer's rows kept beside a run's list, as the list window
// reads them back, and the export that puts them back in the list's order. Besides what the
// sanitizers catch: a sheet read back and kept again reads back the same, and every exported row
// has a cell under every column.

#include "batch/ListSheet.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool Same(const xjt::batch::ListSheet& a, const xjt::batch::ListSheet& b) {
    if (a.header != b.header || a.rows.size() != b.rows.size())
        return false;
    for (qsizetype i = 0; i < a.rows.size(); ++i) {
        if (a.rows[i].cells != b.rows[i].cells || a.rows[i].identifier != b.rows[i].identifier ||
            a.rows[i].skipped != b.rows[i].skipped)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<xjt::batch::ListSheet> sheet = xjt::batch::SheetFromJson(bytes);
    if (!sheet)
        return 0;
    const std::optional<xjt::batch::ListSheet> again =
        xjt::batch::SheetFromJson(xjt::batch::SheetJson(*sheet));
    if (!again || !Same(*sheet, *again))
        std::abort();
    const qsizetype columns = xjt::batch::SheetColumns(*sheet).size();
    const QString error = xjt::batch::ReplaySheet(
        *sheet, [](const xjt::batch::RecordVisitor&) { return QString(); },
        [&](const QStringList& cells, const xjt::batch::BatchRecord*) {
            if (cells.size() != columns)
                std::abort();
        });
    if (!error.isEmpty())
        std::abort();
    return 0;
}
