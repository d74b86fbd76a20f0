#pragma once

#include <QIcon>

namespace xjt {

// MAINICON as the window shows it, at the sizes of title bars and task bars.
QIcon MainIcon();

} // namespace xjt
