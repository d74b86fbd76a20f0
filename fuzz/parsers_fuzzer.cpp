// Page reader fuzz target: the input as UTF-16 text (and, for plain seeds, as UTF-8) through
// the token, device and ICCID readers. Sanitizers catch the faults; the readers must return.

#include "text/DeviceParser.h"
#include "text/IccidParser.h"
#include "text/Token.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void ReadPage(const QString& page) {
    (void)xjt::ExtractToken(page);
    (void)xjt::ParseDeviceResult(page);
    (void)xjt::ParseIccidResult(page);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString utf16(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        utf16[static_cast<qsizetype>(i / 2)] =
            QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    }
    ReadPage(utf16);
    ReadPage(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
