#include "DeviceParser.h"

#include "ErrText.h"
#include "TextOps.h"
#include "match/RowMatcher.h"

#include <array>

namespace xjt {

namespace {

struct Notice {
    QStringView marker;
    QStringView text;
};

// Tested in this order; the first marker found anywhere in the page decides.
constexpr std::array kNotices{
    Notice{u"苹果官网查询系统维护中",
           u"很抱歉，苹果官网查询系统维护中，苹果系统维修时间为星期日的下午15:00到晚间20:00。"},
    Notice{u"很抱歉，这是已更换产品的序列号，建议去官网继续查询！",
           u"很抱歉，手机已被拿到售后维修并更换主板，建议查询维修更换主板的具体情况。"},
    Notice{u"此序列号无效，建议去官网继续查询！",
           u"此序列号或IMEI无效，建议去苹果官网继续查询核实情况！"},
    Notice{u"该设备还未激活，我们无法验证你的购买日期，请激活设备！",
           u"您的设备还未激活，建议去苹果官网继续查询核实情况！"},
};
constexpr std::size_t kReplacedProductNotice = 1;

constexpr QStringView kRowPattern =
    u"<th width=\"30%(.*?)\"><span class=\"biaoti(.*?)\">(.*?)</span></th>(.*?)"
    u"<td width=\"70%\"(.*?)><span class=\"(.*?)\">(.*?)</td>";
constexpr int kLabelGroup = 3;
constexpr int kValueGroup = 7;

// A row from the dealer section onward is not about the device itself.
constexpr QStringView kDealerMarker = u"授权服务商";
// The extended-warranty row is the last one worth reporting.
constexpr QStringView kLastRowMarker = u"延保状态";

constexpr std::array<QStringView, 5> kCleanUp{
    u"<span class=\"biaoti STYLE8\">",
    u"<span class=\"biaoti\">",
    u"</span>",
    u"\r\n                ", // a value the site wrapped onto an indented line
    u"  ",
};

QString RowValue(QStringView cell) {
    if (Contains(cell, u"<strong>"))
        return ExtractBetween(Trim(cell), u"<strong>", u"</strong>");
    return Trim(cell);
}

// The markers, ready for the vector search; none holds an ASCII letter, so the search's
// folding of letters never comes into play and a marker is found exactly as written.
struct NoticeMarkers {
    NoticeMarkers() {
        qsizetype units = 0;
        for (const Notice& notice : kNotices)
            units += notice.marker.size();
        search.Reserve(static_cast<qsizetype>(kNotices.size()), units);
        for (const Notice& notice : kNotices)
            search.Add(notice.marker);
    }
    LiteralSearch search;
};

QString ScanRows(QStringView page) {
    static const RowPattern pattern(kRowPattern);
    RowMatcher matcher(pattern);
    if (!matcher.Exec(page))
        return kErr.toString();

    QString result;
    do {
        if (Contains(matcher.Match(0), kDealerMarker))
            break;
        const QString row = Trim(matcher.Match(kLabelGroup)) + QLatin1Char(':') +
                            RowValue(matcher.Match(kValueGroup)) + QStringLiteral("\r\n");
        result += row;
        // Earlier rows never held the marker, and it cannot span a line break, so looking at the
        // new row alone is the same as looking at the whole result, without quadratic time.
        if (Contains(row, kLastRowMarker))
            break;
    } while (matcher.ExecNext());
    return result;
}

} // namespace

DeviceResult ParseDeviceResult(QStringView page) {
    static const NoticeMarkers markers;
    for (std::size_t i = 0; i < kNotices.size(); ++i) {
        if (markers.search.Find(static_cast<int>(i), page) >= 0)
            return {kNotices[i].text.toString() + QStringLiteral("\r\n"),
                    i == kReplacedProductNotice, true};
    }

    QString rows = ScanRows(page);
    for (QStringView junk : kCleanUp)
        rows = ReplaceAll(std::move(rows), junk, {});
    return {std::move(rows)};
}

DeviceNotice NoticeOfText(QStringView resultText) {
    constexpr std::array kInOrder{DeviceNotice::Maintenance, DeviceNotice::ReplacedProduct,
                                  DeviceNotice::Invalid, DeviceNotice::NotActivated};
    static_assert(kInOrder.size() == kNotices.size());
    const QStringView sentence = resultText.trimmed();
    for (std::size_t i = 0; i < kNotices.size(); ++i) {
        if (sentence == kNotices[i].text)
            return kInOrder[i];
    }
    return DeviceNotice::None;
}

} // namespace xjt
