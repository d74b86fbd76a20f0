#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string>

namespace xjt {

// The text of a reply body: decoded by the charset its Content-Type names; byte for byte
// (ISO-8859-1) when there is no Content-Type, no charset, or a charset no decoder knows.
// A charset named inside the page itself is never looked at.
QString DecodeReplyBody(const std::optional<std::string>& contentType, const std::string& body);

// The charset parameter of a Content-Type value, unquoted; empty when it names none.
QByteArray CharsetOf(QByteArrayView contentType);

} // namespace xjt
