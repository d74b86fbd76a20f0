#pragma once

class QCoreApplication;

namespace xjt {

// Qt's own Simplified Chinese texts (是/否 on the standard buttons), when they are installed.
bool InstallQtChineseTranslation(QCoreApplication& app);

} // namespace xjt
