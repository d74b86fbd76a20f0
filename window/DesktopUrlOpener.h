#pragma once

#include "lookup/ServiceDesk.h"

namespace xjt {

// Opens service pages in the desktop's default browser.
class DesktopUrlOpener : public UrlOpener {
public:
    void Open(const QUrl& url) override;
};

} // namespace xjt
