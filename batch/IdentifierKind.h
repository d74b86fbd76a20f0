#pragma once

#include <QString>
#include <QStringView>

namespace xjt::batch {

enum class IdentifierKind {
    Device, // IMEI or serial number: the window's 苹果信息查询
    Iccid,  // a SIM card: ICCID归属查询
};

// An ICCID has 19 or 20 characters and starts with "89"; anything else is a device.
IdentifierKind GuessKind(QStringView identifier);

QString KindCode(IdentifierKind kind);  // "device", "iccid": the command line's and JSON's words
QString KindLabel(IdentifierKind kind); // "设备", "ICCID": the table's

} // namespace xjt::batch
