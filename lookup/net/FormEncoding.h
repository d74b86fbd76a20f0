#pragma once

#include <QByteArray>
#include <QStringList>
#include <QStringView>

namespace xjt {

// UTF-8 bytes of the text, A-Z a-z 0-9 and "*-._" kept, a space as "+", every other byte "%XX".
QByteArray FormEncode(QStringView text);

// The body of a form post: each "name=value" field encoded as name and value apart, joined by "&".
QByteArray FormBody(const QStringList& fields);

} // namespace xjt
