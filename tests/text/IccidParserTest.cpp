#include "text/IccidParser.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace xjt {
namespace {

using test::Crlf;
using test::Fixture;

// One table row as the site writes it; `after` follows the value span inside its division.
QString IccidRow(const QString& label, const QString& value, const QString& after = {}) {
    return QStringLiteral("  <tr>\r\n    <th width=\"26%\" scope=\"row\"><div class=\"STYLE12\">"
                          "<div align=\"right\">") +
           label +
           QStringLiteral("</div></div></th>\r\n    <td width=\"74%\"><div class=\"STYLE14\">"
                          "<span class=\"STYLE15\">") +
           value + QStringLiteral("</span>") + after + QStringLiteral("</div></td>\r\n  </tr>\r\n");
}

struct IccidCase {
    const char* name;
    QString page;
    QString result;
};

class IccidRows : public testing::TestWithParam<IccidCase> {};

TEST_P(IccidRows, Scan) {
    EXPECT_EQ(ParseIccidResult(GetParam().page), GetParam().result);
}

// These labels end in a full-width colon, which the parser keeps before adding its own, hence the
// doubled colon in the expected lines.
const QString kOperator = QStringLiteral("运营商：");
const QString kPlace = QStringLiteral("归属地：");

// Spaces go in runs of thirteen, from left to right: 26 leave nothing, 15 leave two, and 14 leave
// one. A line break straight after an opening parenthesis goes too. That also holds for the break
// that ends a row, so a value ending in a parenthesis pulls the next row onto its line; the step
// must therefore work on the joined lines, not on single values.
INSTANTIATE_TEST_SUITE_P(
    Pages, IccidRows,
    testing::Values(
        IccidCase{
            "EveryRowInPageOrderTrimmed",
            IccidRow(QStringLiteral(" ICCID："), QStringLiteral("\r\n 898600F7171271417515 ")) +
                IccidRow(kOperator, QStringLiteral("中国移动")) +
                IccidRow(kPlace, QStringLiteral("广东")),
            QStringLiteral("ICCID：:898600F7171271417515\r\n运营商：:中国移动\r\n"
                           "归属地：:广东\r\n")},
        IccidCase{"WrapAfterParenthesisJoins",
                  IccidRow(kPlace, QStringLiteral("广东(\r\n") + QString(13, u' ') +
                                       QStringLiteral("广州)")),
                  QStringLiteral("归属地：:广东(广州)\r\n")},
        IccidCase{"FourteenSpacesKeepOne",
                  IccidRow(kPlace, QStringLiteral("广东(\r\n") + QString(14, u' ') +
                                       QStringLiteral("广州)")),
                  QStringLiteral("归属地：:广东( 广州)\r\n")},
        IccidCase{"ThirteenSpaceRunsGoLeftToRight",
                  IccidRow(kPlace, QStringLiteral("a") + QString(26, u' ') + QStringLiteral("b") +
                                       QString(15, u' ') + QStringLiteral("c")),
                  QStringLiteral("归属地：:ab  c\r\n")},
        IccidCase{"ValueEndingInParenthesisJoinsTheNextRow",
                  IccidRow(kPlace, QStringLiteral("江苏 ( ")) +
                      IccidRow(kOperator, QStringLiteral("中国联通")),
                  QStringLiteral("归属地：:江苏 (运营商：:中国联通\r\n")},
        IccidCase{
            "TextAfterTheValueSpanIsDropped",
            IccidRow(kOperator, QStringLiteral("中国电信"), QStringLiteral("<em>仅供参考</em>")),
            QStringLiteral("运营商：:中国电信\r\n")},
        IccidCase{"TagsInCapitalsMatch",
                  QStringLiteral("<TH WIDTH=\"26%\" SCOPE=\"ROW\"><DIV CLASS=\"a\"><DIV "
                                 "ALIGN=\"RIGHT\">卡号</DIV></DIV></TH><TD WIDTH=\"74%\"><DIV "
                                 "CLASS=\"style14\"><SPAN CLASS=\"style15\">1</SPAN></DIV></TD>"),
                  QStringLiteral("卡号:1\r\n")},
        IccidCase{"NoRowIsErr", QStringLiteral("<p>查询失败</p>"), QStringLiteral("Err")},
        IccidCase{"EmptyPageIsErr", QString(), QStringLiteral("Err")}),
    [](const auto& info) { return std::string(info.param.name); });

// The parentheses here have no break after them, so the lines stay apart.
TEST(IccidRows, RealisticResultPage) {
    EXPECT_EQ(ParseIccidResult(Fixture("iccid_result.html")),
              Crlf(QStringLiteral("ICCID号码:898600F7171271417515\n"
                                  "运营商:中国移动\n"
                                  "卡类型:GSM卡(全球通)\n"
                                  "归属省份:广东省\n"
                                  "归属城市:广州市(020)\n"
                                  "发卡年份:2017年\n")));
}

} // namespace
} // namespace xjt
