#pragma once

#include "window/TForm1.h"

#include <memory>

class QApplication;

namespace xjt {

// Start-up in its fixed order: Qt's Chinese texts, the visual style, the icon, then the main
// window with the build's site addresses and contact lines, shown.
std::unique_ptr<TForm1> StartUp(QApplication& app);

} // namespace xjt
