#include "app/MainIcon.h"

namespace xjt {

QIcon MainIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 256}) {
        icon.addFile(QStringLiteral(":/icons/mainicon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace xjt
