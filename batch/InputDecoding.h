#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace xjt::batch {

// The text of an identifier list as Windows programs save it: UTF-8 with or without a BOM,
// UTF-16 with a BOM, otherwise GBK (Excel on a Chinese Windows). NUL bytes padding the end (as
// some programs fill a file to a block) are dropped. Nothing when the bytes are none of these,
// or hold a NUL before the end outside UTF-16 (a binary file).
std::optional<QString> DecodeInput(const QByteArray& bytes);

// What the bytes DecodeInput refuses are, and what the user can do, in a sentence: an old Excel
// workbook (.xls), a workbook with a password, a binary file, or text in an unknown encoding.
QString UnreadableReason(QByteArrayView bytes);

} // namespace xjt::batch
