#pragma once

#include <QApplication>
#include <QCursor>

namespace xjt {

// Shows `shape` over the whole application while it lives; guards nest, the innermost wins.
class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

} // namespace xjt
