/*
 * Sorts identifiers by length and first two characters, and gives each kind its words.
 */
#include "IdentifierKind.h"

namespace xjt::batch {

IdentifierKind GuessKind(QStringView identifier) {
    // The other characters are not checked; 15 digits starting with 89 are still a Device.
    const bool iccidLength = identifier.size() == 19 || identifier.size() == 20;
    return iccidLength && identifier.startsWith(u"89") ? IdentifierKind::Iccid
                                                       : IdentifierKind::Device;
}

QString KindCode(IdentifierKind kind) {
    return kind == IdentifierKind::Iccid ? QStringLiteral("iccid") : QStringLiteral("device");
}

QString KindLabel(IdentifierKind kind) {
    return kind == IdentifierKind::Iccid ? QStringLiteral("ICCID") : QStringLiteral("设备");
}

} // namespace xjt::batch
