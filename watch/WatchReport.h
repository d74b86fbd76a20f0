#pragma once

#include "HistoryDatabase.h"

#include <QString>

#include <vector>

namespace xjt::watch {

// A device's history as a PDF an owner can print for the police or an insurer: the device, every
// change with its time and the rows before and after it, and every check's time and result.
// Written whole or not at all. Empty on success, otherwise what went wrong, in Chinese.
QString WritePdfReport(const QString& path, const Device& device, const std::vector<Check>& checks);

// Every device's every check as the list tools' Excel table, each record with its check's time
// and event as two more columns. Empty on success, otherwise what went wrong.
QString WriteXlsxHistory(const QString& path, const HistoryDatabase& history);

// A check's time as the window and the report show it: local time, to the second.
QString CheckTime(qint64 checkedAtMs);

} // namespace xjt::watch
