#pragma once

#include "window/IntroText.h"

#include <QString>

namespace xjt {

// The build's settings (BuildSettings.h) as the window takes them.
QString BuiltInQuerySiteBaseUrl();
QString BuiltInServiceSiteBaseUrl();
ContactLines BuiltInContacts();

} // namespace xjt
