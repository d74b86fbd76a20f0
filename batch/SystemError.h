#pragma once

#include <QString>

namespace xjt::batch {

// Why a file could not be opened, read or written (a Qt file's errorString()), in Chinese: the
// system words it in its own language, English on Linux and under Wine ("No such file or
// directory", "Access is denied.").
QString FileErrorWords(const QString& systemText);

} // namespace xjt::batch
