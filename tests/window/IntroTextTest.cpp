#include "window/MemoEdit.h"
#include "window/TForm1.h"

#include "tests/support/WindowSettings.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace xjt {
namespace {

// Given to the form in place of the shared test address, so the expected contact line can be put
// together from the same value.
const QString kServiceBase = QStringLiteral("http://127.0.0.1:9/service/");

// The lines whose text is fixed; 3, 4, 8 and 9 are empty and 5 to 7 carry build settings.
const std::map<int, QString> kFixedLines = {
    {1, QStringLiteral("青石寻机通，一款专门为Iphone手机丢友打造的软件，快速查询手机的保修情况，维"
                       "修换机和iccid的归属")},
    {2, QStringLiteral(
            "地信息，第一时间掌握手机动态，及时查询，及时定位！Iphone找回成功率再提一层！")},
    {10, QStringLiteral("苹果查询找回名词解释")},
    {11, QStringLiteral("1、ICCID是刷机时的号码，只要刷机后激活，就记录下来，直到下次刷机，都不会改"
                        "变（就算期间换过N张SIM卡")},
    {12, QStringLiteral("都不变）")},
    {13, QStringLiteral("2、FaceTime激活号码，是与使用者是手机号码对应，如果换SIM卡重新激活它，这里"
                        "查询的Facetime号码跟着改")},
    {14, QStringLiteral("变，")},
    {15, QStringLiteral("显示的是最近一次激活它的手机号码。如果查到是你自己的号码，就只能等待对方再"
                        "次激活才会更新。所以就会")},
    {16, QStringLiteral("出现ICCID是最后一次刷机的，但FaceTime号码还是自己的情况。这就是对方刷机激"
                        "活的卡还没激活过Facetime. ")},
    {17, QStringLiteral("3、最后激活时间，俗称刷机时间，一般为恢复出厂或升级系统版本会更新，如果不"
                        "是这种情况那就是送去")},
    {18, QStringLiteral("苹果售后维修店进行系统恢复故障检测可能会出现维修换机这个非常要小心（苹果售"
                        "后:400-627-2273可查）!")},
    {19, QStringLiteral("4、维修换机，一般出现于在中国销售的苹果手机，小偷或店家洗白或以旧换新常用"
                        "的手法，送去检修然后更换新")},
    {20, QStringLiteral("手机(很多情况下很顺利就换好具体内幕不得而知)。")},
};

// Each call builds its own form, which is gone when the list returns, so the tests share no state.
QStringList IntroLinesShown() {
    TForm1 Form1(test::kNoQuerySite, kServiceBase, test::kContacts);
    return Form1.Memo1->text().split(QStringLiteral("\r\n"));
}

TEST(IntroTextTest, PaneStartsWithTwentyLinesEachEndedByCrLf) {
    const QStringList lines = IntroLinesShown();
    // Twenty line breaks split the text into 21 pieces, the last one empty because the text ends
    // in CR LF.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.last(), QString());
}

TEST(IntroTextTest, FixedLinesAreExact) {
    const QStringList lines = IntroLinesShown();
    // The highest index read below is 19.
    ASSERT_GE(lines.size(), 20);
    for (const auto& [number, text] : kFixedLines) {
        SCOPED_TRACE(number);
        EXPECT_EQ(lines[number - 1], text);
    }
    for (int empty : {3, 4, 8, 9}) {
        SCOPED_TRACE(empty);
        EXPECT_EQ(lines[empty - 1], QString());
    }
}

TEST(IntroTextTest, ContactLinesCarryTheSettingsWithTheirSpacing) {
    const QStringList lines = IntroLinesShown();
    ASSERT_GE(lines.size(), 7);
    // The gaps differ from line to line: four spaces, then two, then three.
    EXPECT_EQ(lines[4], QStringLiteral("苹果自助查询:") + kServiceBase +
                            QStringLiteral("    苹果找回QQ群:507318264"));
    EXPECT_EQ(lines[5], QStringLiteral("专业网店服务:https://shop.test/  联系旺旺号:旺旺店"));
    EXPECT_EQ(lines[6],
              QStringLiteral("论坛技术支持:https://forum.test/   建议邮箱:help@mail.test"));
}

} // namespace
} // namespace xjt
