#include "window/MainIcon.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace xjt {
namespace {

TEST(MainIconTest, WindowIconHasTheTitleBarSizes) {
    const QList<QSize> sizes = MainIcon().availableSizes();
    for (int size : {16, 24, 32, 48}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
    }
}

TEST(MainIconTest, EachSizeShowsItsImageAsDrawn) {
    const QIcon icon = MainIcon();
    for (int size : {16, 24, 32, 48}) {
        SCOPED_TRACE(size);
        const QImage drawn(QStringLiteral(":/icons/mainicon-%1.png").arg(size));
        ASSERT_FALSE(drawn.isNull());
        const QImage shown = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

// The .ico directory: per image its width (0 stands for 256) and bits per pixel.
std::vector<std::pair<int, int>> IcoImages(const QByteArray& ico) {
    std::vector<std::pair<int, int>> images;
    const auto* bytes = reinterpret_cast<const uchar*>(ico.constData());
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const uchar* entry = bytes + 6 + 16 * i;
        images.emplace_back(entry[0] == 0 ? 256 : entry[0], qFromLittleEndian<quint16>(entry + 6));
    }
    return images;
}

TEST(MainIconTest, IcoHoldsNineImagesAtTheirSizesAndDepths) {
    QFile file(QStringLiteral(XJT_MAINICON_ICO));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<std::pair<int, int>> expected = {
        {48, 8}, {32, 8}, {24, 8}, {16, 8}, {256, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32}};
    EXPECT_EQ(IcoImages(file.readAll()), expected);
}

} // namespace
} // namespace xjt
