#pragma once

#include <QString>
#include <QStringList>

namespace xjt {

// The twenty lines Memo1 shows until the first hint or lookup replaces them.
QStringList IntroductionLines(const QString& serviceBaseUrl);

} // namespace xjt
