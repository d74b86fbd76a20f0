#include "batch/Identifier.h"

#include <gtest/gtest.h>

namespace xjt::batch::test {
namespace {

TEST(ImeiCheckDigit, TellsValidFromInvalidImeis) {
    const struct {
        const char16_t* identifier;
        CheckDigit expected;
    } cases[] = {
        {u"013469002773804", CheckDigit::Valid},
        {u"490154203237518", CheckDigit::Valid},
        {u"356938035643809", CheckDigit::Valid},
        {u"359000000000007", CheckDigit::Valid},
        {u"000000000000000", CheckDigit::Valid},
        {u"013469002773805", CheckDigit::Invalid}, // last digit off by one
        {u"490154203237517", CheckDigit::Invalid},
        {u"359000000000001", CheckDigit::Invalid},
        {u"103469002773804", CheckDigit::Invalid}, // two digits swapped
        {u"01346900277380", CheckDigit::NotImei},  // 14 digits
        {u"0134690027738041", CheckDigit::NotImei},
        {u"F2LQ8XJKGRY6", CheckDigit::NotImei},
        {u"01346900277380A", CheckDigit::NotImei},
        {u"０13469002773804", CheckDigit::NotImei}, // a full-width digit is no digit here
        {u"", CheckDigit::NotImei},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImeiCheckDigit(c.identifier), c.expected)
            << QString::fromUtf16(c.identifier).toStdString();
}

TEST(GuessKind, TakesNineteenOrTwentyCharactersFromEightyNineForAnIccid) {
    const struct {
        const char16_t* identifier;
        IdentifierKind expected;
    } cases[] = {
        {u"898600F7171271417515", IdentifierKind::Iccid},
        {u"8986011234567890123", IdentifierKind::Iccid},
        {u"898601123456789012", IdentifierKind::Device},    // 18 characters
        {u"898601123456789012345", IdentifierKind::Device}, // 21 characters
        {u"988600F7171271417515", IdentifierKind::Device},
        {u"013469002773804", IdentifierKind::Device},
        {u"F2LQ8XJKGRY6", IdentifierKind::Device},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuessKind(c.identifier), c.expected)
            << QString::fromUtf16(c.identifier).toStdString();
}

} // namespace
} // namespace xjt::batch::test
