#pragma once

namespace xjt {

// Runs one of our event handlers or slots so that no exception leaves it: it would go on through
// Qt's event or signal code, which lets none pass. What failed is given up; the window goes on as
// it was before.
template <typename Handler> void AtHandlerEdge(Handler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
    }
}

} // namespace xjt
