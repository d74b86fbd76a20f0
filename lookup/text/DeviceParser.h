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

// Which of the site's four notices a result text is (its sentence, with or without the line end).
enum class DeviceNotice { None, Maintenance, ReplacedProduct, Invalid, NotActivated };
DeviceNotice NoticeOfText(QStringView resultText);

} // namespace xjt
