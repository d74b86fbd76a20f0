#pragma once

class QMessageBox;

namespace xjt {

// Ctrl+C in a message box copies the whole box, as Windows' own boxes (and Qt's there) do: title,
// text and buttons between separator lines. Text the user has selected in the box is copied as
// selected instead.
void CopyWholeBoxOnCtrlC(QMessageBox& box);

} // namespace xjt
