#pragma once

#include <QString>
#include <QStringView>

namespace xjt {

// The value of the first hidden qm_token input, trimmed; "Err" when the page has none.
QString ExtractToken(QStringView page);

} // namespace xjt
