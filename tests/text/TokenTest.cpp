/*
 * Feeds small HTML pages to ExtractToken and compares what comes back with the expected text. A
 * page whose hidden input matches gives its value with surrounding white space removed, which may
 * be empty; a page that doesn't match gives the literal text Err. The empty string and Err are
 * thus different answers, and a caller must not treat them alike.
 */
#include "text/Token.h"
#include "text/TextOps.h"

#include <gtest/gtest.h>

namespace xjt {
namespace {

struct TokenCase {
    const char* name;
    const char16_t* page;
    const char16_t* token;
};

class TokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenTest, Extracts) {
    EXPECT_EQ(ExtractToken(GetParam().page), QString::fromUtf16(GetParam().token));
}

// The lambda at the end turns the name field into the test's name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Pages, TokenTest,
    testing::Values(
        TokenCase{"Plain", u"<form><input type='hidden' name='qm_token' value='a1b2'/></form>",
                  u"a1b2"},
        TokenCase{"SpacesTrimmed", u"<input type='hidden' name='qm_token' value=' \t a1 '/>",
                  u"a1"},
        TokenCase{"FirstOfTwo",
                  u"<input type='hidden' name='qm_token' value='one'/>"
                  u"<input type='hidden' name='qm_token' value='two'/>",
                  u"one"},
        TokenCase{"EmptyValue", u"<input type='hidden' name='qm_token' value=''/>", u""},
        TokenCase{"TagInCapitals", u"<INPUT TYPE='HIDDEN' NAME='QM_TOKEN' VALUE='Xy'/>", u"Xy"},
        TokenCase{"ValueOverLines", u"<input type='hidden' name='qm_token' value='\r\nab\r\n'/>",
                  u"ab"},
        TokenCase{"DoubleQuotes", u"<input type=\"hidden\" name=\"qm_token\" value=\"a1\"/>",
                  u"Err"},
        TokenCase{"SpaceBeforeClose", u"<input type='hidden' name='qm_token' value='a1' />",
                  u"Err"},
        TokenCase{"NoInput", u"<html><body>维护中</body></html>", u"Err"},
        TokenCase{"EmptyPage", u"", u"Err"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace xjt
