#pragma once

#include <QString>

class QWidget;

namespace xjt::list {

// The file dialogs of 打开… and 导出 Excel 表格…: Qt's own where it is built with them, otherwise
// (the Windows build leaves Qt's out) the system's. Empty when the user cancels.
QString ChooseListToOpen(QWidget* parent);
// The name ends in .xlsx, .csv or .jsonl: the type chosen in the dialog is added when the user
// typed a name without one.
QString ChooseExportFile(QWidget* parent);

} // namespace xjt::list
