#pragma once

#include <QDate>
#include <QString>

class QWidget;

namespace xjt::list {

// The file dialogs of 打开… and 导出 Excel 表格…: Qt's own where it is built with them, otherwise
// (the Windows build leaves Qt's out) the system's. Empty when the user cancels.
QString ChooseListToOpen(QWidget* parent);
// The name ends in .xlsx, .csv or .jsonl: the type chosen in the dialog is added when the user
// typed a name without one. `suggested` is the path the dialog offers.
QString ChooseExportFile(QWidget* parent, const QString& suggested);

// Where an export of the list read from `listPath` is offered: beside the list when its folder
// can be written, named after it and `today` ("库存-查询结果-2027-01-04.xlsx"); a pasted list's
// (no path) in Documents.
QString DefaultExportPath(const QString& listPath, const QDate& today);

} // namespace xjt::list
