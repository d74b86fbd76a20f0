#include "text/DeviceParser.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace xjt {
namespace {

using test::Crlf;
using test::Fixture;

// Drops the replacedProduct flag; a test that needs it calls ParseDeviceResult directly.
QString Parse(const QString& page) {
    return ParseDeviceResult(page).text;
}

// One table row as the site writes it; `cell` runs up to the value cell's closing tag.
QString Row(const QString& label, const QString& cell, const QString& between = {}) {
    // The value's span is opened here but not closed: the cell brings its own closing tag, usually
    // through Value(), so a case can put text after it.
    return QStringLiteral(
               "<tr>\r\n  <th width=\"30%\" height=\"28\"><span class=\"biaoti STYLE8\">") +
           label + QStringLiteral("</span></th>") + between +
           QStringLiteral("\r\n  <td width=\"70%\" align=\"left\"><span class=\"STYLE9\">") + cell +
           QStringLiteral("</td>\r\n</tr>\r\n");
}

QString Value(const QString& text) {
    return text + QStringLiteral("</span>");
}

// The invalid-number notice stands first in the page, yet the maintenance text is expected: the
// order of the parser's own table decides, not the place in the page. The ordinary row after them
// adds nothing to the result.
TEST(DeviceNotices, FirstMarkerInTableOrderDecides) {
    const QString maintenance = QStringLiteral("苹果官网查询系统维护中");
    const QString invalid = QStringLiteral("此序列号无效，建议去官网继续查询！");
    const QString page = QStringLiteral("<p>") + invalid + QStringLiteral("</p><p>") + maintenance +
                         Row(QStringLiteral("型号"), Value(QStringLiteral("iPhone")));
    EXPECT_EQ(Parse(page),
              QStringLiteral("很抱歉，苹果官网查询系统维护中，苹果系统维修时间为星期日的下午"
                             "15:00到晚间20:00。\r\n"));
}

TEST(DeviceNotices, EachNoticeHasItsTextAndOnlyTheReplacedProductOneIsMarked) {
    struct Case {
        const char16_t* marker;
        const char16_t* text;
        bool replacedProduct;
        DeviceNotice notice;
    };
    const Case cases[] = {
        {u"苹果官网查询系统维护中",
         u"很抱歉，苹果官网查询系统维护中，苹果系统维修时间为星期日的下午15:00到晚间20:00。", false,
         DeviceNotice::Maintenance},
        {u"很抱歉，这是已更换产品的序列号，建议去官网继续查询！",
         u"很抱歉，手机已被拿到售后维修并更换主板，建议查询维修更换主板的具体情况。", true,
         DeviceNotice::ReplacedProduct},
        {u"此序列号无效，建议去官网继续查询！",
         u"此序列号或IMEI无效，建议去苹果官网继续查询核实情况！", false, DeviceNotice::Invalid},
        {u"该设备还未激活，我们无法验证你的购买日期，请激活设备！",
         u"您的设备还未激活，建议去苹果官网继续查询核实情况！", false, DeviceNotice::NotActivated},
    };
    for (const Case& c : cases) {
        const QString page = QStringLiteral("<div class=\"tip\">  ") +
                             QString::fromUtf16(c.marker) + QStringLiteral("  </div>");
        const DeviceResult result = ParseDeviceResult(page);
        EXPECT_EQ(result.text, QString::fromUtf16(c.text) + QStringLiteral("\r\n"));
        EXPECT_EQ(result.replacedProduct, c.replacedProduct);
        // Each notice told apart again from its sentence, as a record keeps it.
        EXPECT_EQ(NoticeOfText(result.text), c.notice);
        EXPECT_EQ(NoticeOfText(QString::fromUtf16(c.text)), c.notice);
    }
    EXPECT_EQ(NoticeOfText(u"型号:iPhone\r\n"), DeviceNotice::None);
    // The site's marker is not the tool's sentence.
    EXPECT_EQ(NoticeOfText(u"苹果官网查询系统维护中"), DeviceNotice::None);
}

TEST(DeviceNotices, AMarkerPastTheFirstNulStillDecides) {
    const QString page = QStringLiteral("<p>") + QChar(u'\0') +
                         QStringLiteral("</p>此序列号无效，建议去官网继续查询！") +
                         Row(QStringLiteral("型号"), Value(QStringLiteral("iPhone")));
    EXPECT_EQ(Parse(page),
              QStringLiteral("此序列号或IMEI无效，建议去苹果官网继续查询核实情况！\r\n"));
}

TEST(DeviceNotices, MarkersCompareExactly) {
    // A notice marker with a half-width exclamation mark is not the site's notice.
    const QString page = QStringLiteral("此序列号无效，建议去官网继续查询!") +
                         Row(QStringLiteral("型号"), Value(QStringLiteral("iPhone")));
    EXPECT_EQ(Parse(page), QStringLiteral("型号:iPhone\r\n"));
}

struct RowCase {
    const char* name;
    QString page;
    QString result;
};

class DeviceRows : public testing::TestWithParam<RowCase> {};

// Markup cases: a value in strong tags is taken exactly as it stands between them, inner spaces
// included, and is empty if the closing tag is missing. Row tags match in capitals, but capital
// tags inside a value stay as text. A cell without a span takes its value from the next row's
// label span, so 型号 swallows the 序列号 row and the scan resumes at 颜色.
TEST_P(DeviceRows, Scan) {
    EXPECT_EQ(Parse(GetParam().page), GetParam().result);
}

const QString kModel = QStringLiteral("型号");
const QString kSerial = QStringLiteral("序列号");
// This word ends the scan before its row is written, even from a comment between the label and
// value cells. In the first row it leaves an empty result, not "Err", because a row was there.
const QString kDealer = QStringLiteral("授权服务商");
// This word ends the scan after its row is written, and does so from a value as well as from a
// label.
const QString kWarranty = QStringLiteral("延保状态");

// Spaces in a value go in pairs, after a line break with sixteen spaces behind it has gone as one
// piece. So 16 spaces leave nothing, 17 leave one, and 32 leave nothing, the other 16 being eight
// pairs. With 15 the break stays, followed by the one odd space. Likewise runs of 3, 4 and 5 leave
// 1, 0 and 1. The space left at the end appears in the result, so no trimming may follow this
// step.
INSTANTIATE_TEST_SUITE_P(
    Pages, DeviceRows,
    testing::Values(
        RowCase{"LabelsAndValuesTrimmed",
                Row(QStringLiteral(" 型号 "), QStringLiteral("\r\n iPhone 6s</span>\r\n ")) +
                    Row(kSerial, Value(QStringLiteral("F2LQ"))),
                QStringLiteral("型号:iPhone 6s\r\n序列号:F2LQ\r\n")},
        RowCase{"StrongValueIsTheBareDate",
                Row(kModel, Value(QStringLiteral(" <strong>2016-03-12</strong>"))),
                QStringLiteral("型号:2016-03-12\r\n")},
        RowCase{"StrongKeepsInnerSpaces",
                Row(kModel, Value(QStringLiteral("<strong> 2016 </strong>"))),
                QStringLiteral("型号: 2016 \r\n")},
        RowCase{"StrongWithoutCloseGivesEmptyValue",
                Row(kModel, Value(QStringLiteral("<strong>2016-03-12"))) +
                    Row(kSerial, Value(QStringLiteral("F2LQ"))),
                QStringLiteral("型号:\r\n序列号:F2LQ\r\n")},
        RowCase{"DealerRowEndsTheScan",
                Row(kModel, Value(QStringLiteral("iPhone"))) +
                    Row(kDealer, Value(QStringLiteral("某店"))) +
                    Row(kSerial, Value(QStringLiteral("F2LQ"))),
                QStringLiteral("型号:iPhone\r\n")},
        RowCase{
            "DealerInACommentBetweenCellsCounts",
            Row(kModel, Value(QStringLiteral("iPhone"))) +
                Row(kSerial, Value(QStringLiteral("F2LQ")), QStringLiteral("<!-- 授权服务商 -->")),
            QStringLiteral("型号:iPhone\r\n")},
        RowCase{"DealerInTheFirstRowGivesEmptyNotErr",
                Row(kDealer, Value(QStringLiteral("某店"))) +
                    Row(kModel, Value(QStringLiteral("iPhone"))),
                QString()},
        RowCase{"WarrantyRowIsTheLast",
                Row(kModel, Value(QStringLiteral("iPhone"))) +
                    Row(kWarranty, Value(QStringLiteral("未购买"))) +
                    Row(kSerial, Value(QStringLiteral("F2LQ"))),
                QStringLiteral("型号:iPhone\r\n延保状态:未购买\r\n")},
        RowCase{"WarrantyWordInAValueAlsoStops",
                Row(kModel, Value(QStringLiteral("见延保状态说明"))) +
                    Row(kSerial, Value(QStringLiteral("F2LQ"))),
                QStringLiteral("型号:见延保状态说明\r\n")},
        RowCase{"WrapWithSixteenSpacesJoins",
                Row(kModel, Value(QStringLiteral("已激活\r\n") + QString(16, u' '))),
                QStringLiteral("型号:已激活\r\n")},
        RowCase{"WrapWithFifteenSpacesKeepsTheBreak",
                Row(kModel, Value(QStringLiteral("已激活\r\n") + QString(15, u' '))),
                QStringLiteral("型号:已激活\r\n \r\n")},
        RowCase{"WrapWithSeventeenSpacesKeepsOne",
                Row(kModel, Value(QStringLiteral("已激活\r\n") + QString(17, u' '))),
                QStringLiteral("型号:已激活 \r\n")},
        RowCase{"WrapWithThirtyTwoSpacesVanishes",
                Row(kModel, Value(QStringLiteral("已激活\r\n") + QString(32, u' '))),
                QStringLiteral("型号:已激活\r\n")},
        RowCase{"SpaceRunsKeepOneWhenOdd", Row(kModel, Value(QStringLiteral("a   b    c     d"))),
                QStringLiteral("型号:a bc d\r\n")},
        RowCase{"NoBreakSpaceAndIdeographicSpaceStay",
                Row(kModel, Value(QStringLiteral("\u3000iPhone\u00a0"))),
                QStringLiteral("型号:\u3000iPhone\u00a0\r\n")},
        RowCase{
            "CapitalTagsMatchButStayInValues",
            QStringLiteral("<TH WIDTH=\"30%\"><SPAN CLASS=\"BIAOTI\">型号</SPAN></TH>"
                           "<TD WIDTH=\"70%\"><SPAN CLASS=\"X\"><STRONG>v</STRONG></SPAN></TD>"),
            QStringLiteral("型号:<STRONG>v</STRONG></SPAN>\r\n")},
        RowCase{"CellWithoutSpanRunsIntoTheNextRow",
                QStringLiteral("<th width=\"30%\"><span class=\"biaoti\">型号</span></th>"
                               "<td width=\"70%\">iPhone</td>"
                               "<th width=\"30%\"><span class=\"biaoti\">序列号</span></th>"
                               "<td width=\"70%\"><span class=\"v\">F2LQ</span></td>"
                               "<th width=\"30%\"><span class=\"biaoti\">颜色</span></th>"
                               "<td width=\"70%\"><span class=\"v\">银色</span></td>"),
                QStringLiteral("型号:序列号</th><td width=\"70%\"><span class=\"v\">F2LQ\r\n"
                               "颜色:银色\r\n")},
        RowCase{"NoRowIsErr", QStringLiteral("<html><body><p>出错了</p></body></html>"),
                QStringLiteral("Err")},
        RowCase{"EmptyPageIsErr", QString(), QStringLiteral("Err")},
        RowCase{"PageEndsAtNul",
                Row(kModel, Value(QStringLiteral("iPhone"))) + QChar(u'\0') +
                    Row(kSerial, Value(QStringLiteral("F2LQ"))),
                QStringLiteral("型号:iPhone\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected text is written with bare LF for reading; Crlf() gives it the line ends the parser
// writes.
TEST(DeviceRows, RealisticResultPage) {
    EXPECT_EQ(Parse(Fixture("device_result.html")),
              Crlf(QStringLiteral("设备型号:iPhone 6s (A1700)\n"
                                  "序列号:F2LQ8XJKGRY6\n"
                                  "IMEI号码:013469002773804\n"
                                  "激活状态:已激活\n"
                                  "激活时间:2016-03-12\n"
                                  "保修状态:已过保\n"
                                  "电话支持:已过期\n"
                                  "保修到期:2017-03-11\n"
                                  "销售地区:中国大陆 (国行)\n"
                                  "延保状态:未购买\n")));
}

} // namespace
} // namespace xjt
