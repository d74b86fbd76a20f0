#include "net/FormEncoding.h"

#include <gtest/gtest.h>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;

struct EncodingCase {
    const char16_t* text;
    const char* encoded;
};

class FormEncodeTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(FormEncodeTest, EncodesUtf8BytesAsTheFormWants) {
    EXPECT_EQ(FormEncode(QStringView(GetParam().text)), QByteArray(GetParam().encoded));
}

// A space turns into a plus, so a real plus has to become %2B. The tilde is encoded too, unlike in
// a URL path. U+1F600 is two UTF-16 units that must be joined first to give the four bytes F0 9F
// 98 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormEncodeTest,
    testing::Values(EncodingCase{u"", ""}, EncodingCase{u"AZaz09*-._", "AZaz09*-._"},
                    EncodingCase{u"3556 7890", "3556+7890"}, EncodingCase{u"a&b=c", "a%26b%3Dc"},
                    EncodingCase{u"+%~/?#", "%2B%25%7E%2F%3F%23"},
                    EncodingCase{u"查询", "%E6%9F%A5%E8%AF%A2"},
                    EncodingCase{u"\r\n\t", "%0D%0A%09"},
                    EncodingCase{u"\U0001F600", "%F0%9F%98%80"}, EncodingCase{u"é!", "%C3%A9%21"}));

struct BodyCase {
    QStringList fields;
    const char* body;
};

class FormBodyTest : public testing::TestWithParam<BodyCase> {};

TEST_P(FormBodyTest, JoinsFieldsEncodedNameAndValueApart) {
    EXPECT_EQ(FormBody(GetParam().fields), QByteArray(GetParam().body));
}

// A field is split at its first equals sign: "postsn=a=b&c" has the value a=b&c, whose own signs
// are encoded. An empty value keeps its equals sign, and an empty list gives an empty body.
INSTANTIATE_TEST_SUITE_P(Cases, FormBodyTest,
                         testing::Values(BodyCase{{u"qm_token=ab12"_s, u"postsn=356789012345678"_s},
                                                  "qm_token=ab12&postsn=356789012345678"},
                                         BodyCase{{u"postsn=35 67"_s}, "postsn=35+67"},
                                         BodyCase{{u"postsn=a=b&c"_s}, "postsn=a%3Db%26c"},
                                         BodyCase{{u"postsn=苹果"_s}, "postsn=%E8%8B%B9%E6%9E%9C"},
                                         BodyCase{{u"postsn="_s}, "postsn="},
                                         BodyCase{{u"qm token=x y"_s}, "qm+token=x+y"},
                                         BodyCase{{}, ""}));

} // namespace
} // namespace xjt
