#pragma once

#include <QWidget>

namespace xjt {

// Makes screen readers announce a top-level window of this class as a window. Qt gives a plain
// top-level QWidget the role of a client area, which they read as a "filler". Idempotent; every
// window of the same class is announced alike.
void AnnounceAsWindow(const QWidget& window);

} // namespace xjt
