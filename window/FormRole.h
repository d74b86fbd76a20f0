#pragma once

namespace xjt {

// Makes screen readers announce the tool's window (TForm1) as a window. Qt gives a plain
// top-level QWidget the role of a client area, which they read as a "filler". Idempotent.
void AnnounceFormAsWindow();

} // namespace xjt
