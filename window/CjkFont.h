#pragma once

#include <QFont>

namespace xjt {

// "宋体" at the given pixel height, falling back to another Simplified Chinese face where it is
// not installed (it rarely is outside Windows).
QFont SongTiFont(int pixelHeight);

// The window's own face, "MS Sans Serif", with the same kind of fallback.
QFont FormFont(int pixelHeight);

} // namespace xjt
