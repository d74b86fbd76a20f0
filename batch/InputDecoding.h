#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace xjt::batch {

// The text of an identifier list as Windows programs save it: UTF-8 with or without a BOM,
// UTF-16 with a BOM, otherwise GBK (Excel on a Chinese Windows). Nothing when the bytes are none
// of these, or hold a NUL outside UTF-16 (a binary file).
std::optional<QString> DecodeInput(const QByteArray& bytes);

} // namespace xjt::batch
