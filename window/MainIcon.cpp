#include "MainIcon.h"

namespace xjt {

// The 256-pixel image goes to the desktop's icon theme only: decoding it for the window's own icon
// would cost every start-up more than half a megabyte for a size no title bar or task bar shows.
QIcon MainIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        icon.addFile(QStringLiteral(":/icons/mainicon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace xjt
