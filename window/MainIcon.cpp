#include "MainIcon.h"

#include <QImageReader>
#include <QPixmap>

namespace xjt {

// The 256-pixel image goes to the desktop's icon theme only: decoding it for the window's own icon
// would cost every start-up more than half a megabyte for a size no title bar or task bar shows.
//
// Each image is read as PNG by Qt's own reader: given a file by its name, Qt would first load
// every image format plugin installed (SVG, JPEG, GIF, ICO, ...) to ask whether it reads PNG,
// which on Linux maps a dozen libraries into every start-up before the window shows.
QIcon MainIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QImageReader reader(QStringLiteral(":/icons/mainicon-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace xjt
