#include "window/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace xjt {

void DesktopUrlOpener::Open(const QUrl& url) {
    // The page is a convenience: whether a browser came up changes nothing for the tool.
    static_cast<void>(QDesktopServices::openUrl(url));
}

} // namespace xjt
