/*
 * Builds fonts sized in pixels from an ordered list of family names, so that Qt can go on to a
 * later name where an earlier one is missing.
 */
#include "CjkFont.h"

#include <QStringList>

namespace xjt {

namespace {

const QStringList kChineseFallbacks = {
    QStringLiteral("WenQuanYi Micro Hei"),
    QStringLiteral("Noto Sans CJK SC"),
    QStringLiteral("Microsoft YaHei"),
};

QFont FontWithFallbacks(QStringList families, int pixelHeight) {
    // Appended last, so the faces a caller asks for win.
    families += kChineseFallbacks;
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    return font;
}

} // namespace

QFont SongTiFont(int pixelHeight) {
    return FontWithFallbacks({QStringLiteral("宋体"), QStringLiteral("SimSun")}, pixelHeight);
}

QFont FormFont(int pixelHeight) {
    return FontWithFallbacks(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")}, pixelHeight);
}

} // namespace xjt
