#include "ImeiCheck.h"

namespace xjt::batch {

CheckDigit ImeiCheckDigit(QStringView identifier) {
    if (identifier.size() != 15)
        return CheckDigit::NotImei;
    int sum = 0;
    for (qsizetype i = 0; i < identifier.size(); ++i) {
        const char16_t ch = identifier[i].unicode();
        if (ch < u'0' || ch > u'9')
            return CheckDigit::NotImei;
        int digit = ch - u'0';
        // Luhn: every second digit from the left, the check digit being the 15th, is doubled.
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return sum % 10 == 0 ? CheckDigit::Valid : CheckDigit::Invalid;
}

} // namespace xjt::batch
