#include "DemoPages.h"

#include <QStringEncoder>

#include <algorithm>
#include <iterator>

namespace xjt::demo {

namespace {

// Leaves the body element open for Foot to close, so the two belong together. The charset is just
// a declaration in the markup; it has to agree with the encoding Gbk applies.
QString Head(const QString& title, const QString& charset) {
    return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head>\r\n"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
           charset + QStringLiteral("\" />\r\n<title>") + title +
           QStringLiteral("</title>\r\n</head>\r\n<body>\r\n"
                          "<div id=\"top\"><a href=\"/\">保修查询</a> | <a "
                          "href=\"/iccid/\">ICCID查询</a></div>\r\n");
}

QString Foot() {
    return QStringLiteral("<div id=\"footer\">演示站点 &copy; 2026 本站数据均为虚构</div>\r\n"
                          "</body>\r\n</html>\r\n");
}

// DemoSite::Reply looks the token up under this field name. The value goes in unescaped, which
// suits the hexadecimal digits that IssueToken produces.
QString TokenInput(const QString& token) {
    return QStringLiteral("<input type='hidden' name='qm_token' value='") + token +
           QStringLiteral("'/>\r\n");
}

// The value is inserted as markup, which SampleDevice relies on for its strong elements.
QString DeviceRow(const QString& label, const QString& value) {
    return QStringLiteral("  <tr>\r\n    <th width=\"30%\" height=\"30\" align=\"right\"><span "
                          "class=\"biaoti STYLE8\">") +
           label +
           QStringLiteral("</span></th>\r\n    <td width=\"70%\" align=\"left\"><span "
                          "class=\"STYLE9\">") +
           value + QStringLiteral("</span></td>\r\n  </tr>\r\n");
}

// Nests its cells differently from DeviceRow, so a reader of the pages needs a separate pattern
// for each table.
QString IccidRow(const QString& label, const QString& value) {
    return QStringLiteral("  <tr>\r\n    <th width=\"26%\" scope=\"row\"><div "
                          "class=\"STYLE12\"><div align=\"right\">") +
           label +
           QStringLiteral("</div></div></th>\r\n    <td width=\"74%\"><div "
                          "class=\"STYLE14\"><span class=\"STYLE15\">") +
           value + QStringLiteral("</span></div></td>\r\n  </tr>\r\n");
}

QString Notice(const QString& text) {
    return Head(QStringLiteral("查询结果"), QStringLiteral("gbk")) +
           QStringLiteral("<div class=\"tip\"><p>") + text + QStringLiteral("</p></div>\r\n") +
           Foot();
}

// The looked-up id fills just the IMEI row and the rest is fixed, so looking up F2LQ8XJKGRY6 shows
// that serial in two rows. Some values carry a line break, padding or tags, which a reader has to
// strip to get the plain text.
Rows SampleDevice(const QString& imeiOrSerial) {
    return {
        {QStringLiteral("设备型号"), QStringLiteral("iPhone 6s (A1700)")},
        {QStringLiteral("序列号"), QStringLiteral("F2LQ8XJKGRY6")},
        {QStringLiteral("IMEI号码"), imeiOrSerial},
        {QStringLiteral("激活状态"), QStringLiteral("已激活\r\n                ")},
        {QStringLiteral("激活时间"), QStringLiteral("<strong>2016-03-12</strong>")},
        {QStringLiteral("保修状态"), QStringLiteral("已过保")},
        {QStringLiteral("电话支持"), QStringLiteral("已过期")},
        {QStringLiteral("保修到期"), QStringLiteral("<strong>2017-03-11</strong>")},
        {QStringLiteral("销售地区"), QStringLiteral("中国大陆 (国行)")},
        {QStringLiteral("延保状态"), QStringLiteral("未购买")},
        {QStringLiteral("授权服务商"), QStringLiteral("演示授权服务中心")},
    };
}

// The lost phone as its owner last knew it, then as others activate it with their own cards.
struct WatchDemoStage {
    const char16_t* iccid;
    const char16_t* faceTime;
    const char16_t* activated;
};
constexpr WatchDemoStage kWatchDemoStages[] = {
    {u"898600F7171271417515", u"+86 138 0013 8000", u"2016-03-12"},
    {u"8986011700000000001", u"+86 186 2801 0001", u"2027-01-04"},
    {u"8986002000000000002", u"+86 139 5710 0002", u"2027-01-05"},
};

// Where the new cards of the watch demo come from, by their ICCID.
struct DemoCard {
    const char16_t* iccid;
    const char16_t* province;
    const char16_t* city;
};
constexpr DemoCard kDemoCards[] = {
    {u"8986011700000000001", u"四川省", u"成都市(028)"},
    {u"8986002000000000002", u"浙江省", u"杭州市(0571)"},
};

} // namespace

QByteArray Gbk(const QString& text) {
    // GBK is not among the encodings QStringConverter lists by enum, so it is requested by name
    // and depends on the Qt build offering it.
    QStringEncoder encoder("GBK");
    // encode() gives a lazy result; the conversion to QByteArray in this return does the encoding
    // while the encoder still exists.
    return encoder.encode(text);
}

QString DeviceTokenPage(const QString& token) {
    return Head(QStringLiteral("苹果保修激活查询"), QStringLiteral("gbk")) +
           QStringLiteral("<form action=\"/result/\" method=\"post\" name=\"form1\">\r\n") +
           TokenInput(token) +
           QStringLiteral("<input name=\"postsn\" type=\"text\" /> <input type=\"submit\" "
                          "value=\"查询\" />\r\n</form>\r\n") +
           Foot();
}

// This form uses GET, so the token and the number come back in the query string. Reply tells a
// lookup from a request for the form by that query being present.
QString IccidTokenPage(const QString& token) {
    return Head(QStringLiteral("ICCID归属地查询"), QStringLiteral("gbk")) +
           QStringLiteral("<form action=\"/iccid/\" method=\"get\">\r\n") + TokenInput(token) +
           QStringLiteral("<input name=\"s\" type=\"text\" /> <input type=\"submit\" "
                          "value=\"查询\" />\r\n</form>\r\n") +
           Foot();
}

QString DeviceResultPage(const QString& imeiOrSerial) {
    const QString id = imeiOrSerial.trimmed();
    if (id == u"359000000000001")
        return Notice(QStringLiteral("苹果官网查询系统维护中，请稍后再试。"));
    if (id == u"359000000000002")
        return Notice(QStringLiteral("很抱歉，这是已更换产品的序列号，建议去官网继续查询！"));
    if (id == u"359000000000004")
        return Notice(QStringLiteral("该设备还未激活，我们无法验证你的购买日期，请激活设备！"));
    const bool known =
        id == u"013469002773804" || id == u"F2LQ8XJKGRY6" || id == u"359000000000005";
    if (!known)
        return Notice(QStringLiteral("此序列号无效，建议去官网继续查询！"));

    return Head(QStringLiteral("苹果序列号查询结果"), QStringLiteral("gbk")) +
           DeviceRowsTable(SampleDevice(id)) + Foot();
}

QString WatchDemoResultPage(int lookup) {
    constexpr int kStages = static_cast<int>(std::size(kWatchDemoStages));
    if (lookup >= kStages)
        return Notice(QStringLiteral("很抱歉，这是已更换产品的序列号，建议去官网继续查询！"));
    const WatchDemoStage& stage = kWatchDemoStages[std::max(lookup, 0)];
    const Rows rows{
        {QStringLiteral("设备型号"), QStringLiteral("iPhone 7 (A1660)")},
        {QStringLiteral("序列号"), QStringLiteral("F71SW0XJHG7F")},
        {QStringLiteral("IMEI号码"), QString::fromUtf16(kWatchDemoDevice)},
        {QStringLiteral("ICCID"), QString::fromUtf16(stage.iccid)},
        {QStringLiteral("FaceTime"), QString::fromUtf16(stage.faceTime)},
        {QStringLiteral("激活状态"), QStringLiteral("已激活")},
        {QStringLiteral("激活时间"), QStringLiteral("<strong>") +
                                         QString::fromUtf16(stage.activated) +
                                         QStringLiteral("</strong>")},
        {QStringLiteral("保修状态"), QStringLiteral("已过保")},
        {QStringLiteral("销售地区"), QStringLiteral("中国大陆 (国行)")},
        {QStringLiteral("延保状态"), QStringLiteral("未购买")},
    };
    return Head(QStringLiteral("苹果序列号查询结果"), QStringLiteral("gbk")) +
           DeviceRowsTable(rows) + Foot();
}

QString DeviceRowsTable(const Rows& rows) {
    QString table = QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"1\" "
                                   "class=\"result\">\r\n");
    for (const auto& [label, value] : rows)
        table += DeviceRow(label, value);
    return table + QStringLiteral("</table>\r\n");
}

QString IccidResultPage(const QString& iccid, const QString& token) {
    const bool unicom = iccid.startsWith(u"898601");
    QString province = QStringLiteral("广东省");
    QString city = QStringLiteral("广州市(020)");
    for (const DemoCard& card : kDemoCards)
        if (iccid == card.iccid) {
            province = QString::fromUtf16(card.province);
            city = QString::fromUtf16(card.city);
        }
    const Rows rows{
        {QStringLiteral("ICCID号码"), iccid.toHtmlEscaped()},
        {QStringLiteral("运营商"),
         unicom ? QStringLiteral("中国联通") : QStringLiteral("中国移动")},
        {QStringLiteral("卡类型"), unicom ? QStringLiteral("WCDMA卡(\r\n             沃4G)")
                                          : QStringLiteral("GSM卡(\r\n             全球通)")},
        {QStringLiteral("归属省份"), province},
        {QStringLiteral("归属城市"), city},
        {QStringLiteral("发卡年份"), QStringLiteral("2017年")},
    };
    QString page = Head(QStringLiteral("ICCID归属地查询"), QStringLiteral("gbk")) +
                   TokenInput(token) +
                   QStringLiteral("<table width=\"600\" border=\"0\" align=\"center\">\r\n");
    for (const auto& [label, value] : rows)
        page += IccidRow(label, value);
    return page + QStringLiteral("</table>\r\n") + Foot();
}

QString ServicePage(const QString& key) {
    static const std::vector<std::pair<QString, QString>> titles{
        {QStringLiteral("iphone"), QStringLiteral("苹果专业找回服务")},
        {QStringLiteral("find"), QStringLiteral("自助查询系统")},
        {QStringLiteral("repair"), QStringLiteral("售后维修换机记录查询")},
        {QStringLiteral("iccid"), QStringLiteral("联通号码查询服务")},
    };
    // Stays in place for an unknown or empty key, so the page is still served and the key itself
    // is not echoed.
    QString title = QStringLiteral("服务页面");
    for (const auto& [name, text] : titles)
        if (name == key)
            title = text;
    return Head(title, QStringLiteral("gbk")) + QStringLiteral("<h1>") + title +
           QStringLiteral("</h1>\r\n<p>这是演示服务站点的页面。</p>\r\n") + Foot();
}

QString BadTokenPage() {
    return Notice(QStringLiteral("页面已过期，请返回首页重新查询。"));
}

} // namespace xjt::demo
