#pragma once

#include <QString>

namespace xjt {

// What Memo1 shows while an identifier is typed: its length and the lengths it should have.
QString DeviceLengthHint(const QString& fieldText);
QString IccidLengthHint(const QString& fieldText);

} // namespace xjt
