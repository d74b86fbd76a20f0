#pragma once

#include <QIcon>

namespace xjt {

// MAINICON, at every size it is drawn in.
QIcon MainIcon();

} // namespace xjt
