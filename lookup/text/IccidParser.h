#pragma once

#include <QString>
#include <QStringView>

namespace xjt {

// Every row as "label:value\r\n", with wrapped parentheses and indentation cleaned; or "Err".
QString ParseIccidResult(QStringView page);

} // namespace xjt
