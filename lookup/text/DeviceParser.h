#pragma once

#include <QString>
#include <QStringView>

namespace xjt {

struct DeviceResult {
    QString text; // one of the site's four notices in the tool's words, "label:value\r\n" rows, or
                  // "Err"
    bool replacedProduct = false; // the replaced-product notice, on which the repair offer follows
    bool notice = false;          // one of the four notices, not rows
};

DeviceResult ParseDeviceResult(QStringView page);

// The text between the first `start` and the first `end`, both searched from the beginning.
QString ExtractBetween(QStringView source, QStringView start, QStringView end);

} // namespace xjt
