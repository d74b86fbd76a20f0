#pragma once

#include <QStringView>

namespace xjt::batch {

enum class CheckDigit {
    NotImei, // not 15 digits: a serial number, an ICCID, or a shortened IMEI
    Valid,
    Invalid, // 15 digits whose last is not the Luhn check digit of the first 14
};

CheckDigit ImeiCheckDigit(QStringView identifier);

} // namespace xjt::batch
