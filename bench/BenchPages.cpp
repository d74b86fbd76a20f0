/*
 * Builds the pages a row scan is timed on, as strings joined from constant fragments.
 * RealisticPage sets a result table between padding, and LargePage and LoneSurrogatePage are made
 * from its output. The other builders repeat one fragment to give a lazy pattern hard input:
 * starts that never complete, cells that never close, a value that runs on. Whole fragments are
 * added until the size is reached, so a page can come out longer than asked.
 */
#include "BenchPages.h"

#include <QStringList>

namespace xjt::bench {

using namespace Qt::Literals::StringLiterals;

// The seven lazy groups are numbered from the left. On a line made by Row, group 1 takes the
// header cell's other attributes, group 2 is " STYLE8", group 3 the label, group 6 "STYLE9", and
// group 7 the value with its closing "</span>", because the last literal is "</td>".
const QString kDeviceRowPattern =
    u"<th width=\"30%(.*?)\"><span class=\"biaoti(.*?)\">(.*?)</span></th>(.*?)<td width=\"70%\"(.*?)><span class=\"(.*?)\">(.*?)</td>"_s;

namespace {

// Holds no table cells, so it adds no rows, though its script has a bare '<' outside any tag.
const QString kHead =
    uR"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk" />
<title>苹果序列号查询结果 - 苹果保修激活查询 - 手机找回助手</title>
<meta name="keywords" content="苹果序列号查询,iPhone激活时间查询,苹果保修查询,IMEI查询" />
<meta name="description" content="免费查询苹果设备的激活时间、保修状态、销售地区和维修记录。" />
<link href="/css/style.css?v=20160312" rel="stylesheet" type="text/css" />
<script type="text/javascript" src="/js/jquery.min.js"></script>
<style type="text/css">
.biaoti { font-weight: bold; color: #333333; text-align: right; padding-right: 8px; }
.STYLE8 { font-size: 12px; } .STYLE9 { color: #0066CC; font-size: 13px; }
#top a:hover, #nav li.on { color: #FF6600; text-decoration: underline; }
</style>
<script type="text/javascript">
var _hmt = _hmt || [];
(function() { var hm = document.createElement("script"); hm.src = "//hm.baidu.com/hm.js?3f2a";
  var s = document.getElementsByTagName("script")[0]; if (s && s.parentNode) { s.parentNode.insertBefore(hm, s); } })();
function checkForm(f) { if (f.postsn.value.length < 11 || f.postsn.value.length > 15) { alert("请输入正确的序列号或IMEI"); return false; } return true; }
</script>
</head>
<body>
<div id="top"><a href="/">首页</a> | <a href="/iccid/">ICCID归属查询</a> | <a href="/gsx/">维修记录</a> | <a href="/help.html">使用帮助</a> | <a href="/about.html">关于我们</a></div>
<div id="nav"><ul><li class="on"><a href="/">保修查询</a></li><li><a href="/jihuo/">激活查询</a></li><li><a href="/weixiu/">维修记录</a></li><li><a href="/idlock/">ID锁查询</a></li></ul></div>
<form action="/result/" method="post" name="form1" onsubmit="return checkForm(this);">
<input type='hidden' name='qm_token' value='7f3a9c20e1b44d'/>
<input name="postsn" type="text" value="013469002773804" class="input" /> <input type="submit" value="立即查询" class="btn" />
</form>
)"_s;

// Page furniture repeated to pad the page: adverts, news lists and script blocks.
const QStringList kChrome = {
    uR"(<div class="ad"><a href="http://www.example.cn/ad/1" target="_blank"><img src="/images/ad1.gif" width="960" height="90" border="0" alt="苹果手机丢失找回，专业团队为您服务" /></a></div>
)"_s,
    uR"(<div class="news"><h3>最新资讯</h3><ul>
<li><a href="/news/2016/0312.html" title="iPhone丢失后如何第一时间锁定设备">iPhone丢失后如何第一时间锁定设备</a><span>2016-03-12</span></li>
<li><a href="/news/2016/0308.html" title="如何查看苹果手机的激活日期和保修期">如何查看苹果手机的激活日期和保修期</a><span>2016-03-08</span></li>
<li><a href="/news/2016/0301.html" title="官换机、翻新机与正品机的区别">官换机、翻新机与正品机的区别</a><span>2016-03-01</span></li>
</ul></div>
)"_s,
    uR"(<script type="text/javascript">document.write('<div class="tip">温馨提示：本站数据来自苹果官网，仅供参考。若有疑问请联系客服QQ。</div>');
if (window.location.hash.length > 0 && document.getElementById("main") != null) { document.getElementById("main").className = "hl"; }</script>
)"_s,
    uR"(<table width="100%" border="0" cellspacing="0" cellpadding="4" class="links"><tr><td><a href="http://www.example.com.cn/">友情链接一</a></td><td><a href="http://bbs.example.net/">手机论坛</a></td><td><a href="http://www.example.org/">数码资讯</a></td></tr></table>
)"_s,
};

const QString kFooter =
    uR"(<div id="footer"><p>Copyright &copy; 2012-2016 苹果序列号查询 版权所有 | <a href="http://www.miibeian.gov.cn/">粤ICP备12345678号</a></p>
<p>本站与苹果公司无任何关联，查询结果仅供参考，一切以苹果官网数据为准。</p></div>
</body>
</html>
)"_s;

// Labels and values are paired by index, and the loop in RealisticPage runs over the labels, so
// the value list must be at least as long.
const QStringList kLabels = {u"设备型号"_s, u"序列号"_s,   u"IMEI号码"_s, u"激活状态"_s,
                             u"激活时间"_s, u"保修状态"_s, u"电话支持"_s, u"保修到期"_s,
                             u"销售地区"_s, u"购买日期"_s, u"设备颜色"_s, u"内存容量"_s,
                             u"生产工厂"_s, u"生产日期"_s, u"延保状态"_s};

// Some values carry tags, line breaks or runs of spaces, so the value group is not always plain
// text.
const QStringList kValues = {u"iPhone 6s (A1700)"_s,
                             u"F2LQ8XJKGRY6"_s,
                             u"013469002773804"_s,
                             u"已激活\r\n                "_s,
                             u"<strong>2016-03-12</strong>"_s,
                             u"已过保"_s,
                             u"已过期"_s,
                             u"<strong>2017-03-11</strong> (剩余0天)"_s,
                             u"中国大陆   (国行)"_s,
                             u"<strong>2016-03-10</strong>"_s,
                             u"玫瑰金"_s,
                             u"64GB"_s,
                             u"中国 郑州 富士康"_s,
                             u"2015年第48周"_s,
                             u"未购买AppleCare+"_s};

// Label and value go in unescaped, which lets a value bring its own markup. The width must stay
// the first attribute of both cells and "biaoti" the first class, or the row pattern no longer
// matches.
QString Row(const QString& label, const QString& value) {
    return uR"(  <tr>
    <th width="30%" height="30" align="right"><span class="biaoti STYLE8">)"_s +
           label + uR"(</span></th>
    <td width="70%" align="left"><span class="STYLE9">)"_s +
           value + u"</span></td>\r\n  </tr>\r\n"_s;
}

// Cycles through the chrome blocks from the first one. Text that is already long enough comes back
// unchanged; otherwise the overshoot is less than one block.
QString Pad(QString text, qsizetype size) {
    for (qsizetype i = 0; text.size() < size; ++i) {
        text += kChrome[i % kChrome.size()];
    }
    return text;
}

} // namespace

// For 25,000 units, head and chrome first grow to at least 8,333, then the table follows. A size
// smaller than the fixed parts still gives the whole head, table and footer.
QString RealisticPage(qsizetype size) {
    QString table =
        u"<div id=\"main\">\r\n<table width=\"100%\" border=\"0\" cellspacing=\"1\" cellpadding=\"0\" class=\"result\">\r\n"_s;
    for (qsizetype i = 0; i < kLabels.size(); ++i) {
        table += Row(kLabels[i], kValues[i]);
    }
    table += u"</table>\r\n</div>\r\n"_s;
    // About a third of the chrome comes before the result table, the rest after it.
    const QString before = Pad(kHead, size / 3);
    const QString page = before + table;
    // The footer's length is taken off the target first, so that it can close the page without
    // adding its full length to the size.
    return Pad(page, size - kFooter.size()) + kFooter;
}

QString LargePage(qsizetype size) {
    const QString one = RealisticPage(25'000);
    QString page;
    // The last append starts below the target, so this capacity is enough and the text is never
    // reallocated while it grows.
    page.reserve(size + one.size());
    while (page.size() < size) {
        page += one;
    }
    return page;
}

namespace {

// The unit must not be empty, or the loop would never end.
QString RepeatTo(const QString& unit, qsizetype size) {
    QString page;
    page.reserve(size + unit.size());
    while (page.size() < size) {
        page += unit;
    }
    return page;
}

} // namespace

QString OpenRowsPage(qsizetype size) {
    // The unit is 14 characters, so a size of 100 gives 8 copies and 112 units. Each copy is a
    // possible match start whose next literal never comes, which makes a backtracking engine
    // search to the end from every one.
    return RepeatTo(u"<th width=\"30%"_s, size);
}

// Every literal of the row pattern but the final "</td>" is present in each copy. A backtracking
// engine can therefore stretch the earlier groups into later copies and try again many times
// before it gives up.
QString UnclosedRowsPage(qsizetype size) {
    return RepeatTo(uR"(<th width="30%" height="30"><span class="biaoti STYLE8">激活状态</span></th>
    <td width="70%" align="left"><span class="STYLE9">已激活</span>
)"_s,
                    size);
}

QString LongValuePage(qsizetype size) {
    const QString open =
        kHead +
        u"<th width=\"30%\"><span class=\"biaoti\">备注</span></th><td width=\"70%\"><span class=\"STYLE9\">"_s;
    const QString close = u"</span></td>\r\n"_s + kFooter;
    // The filler gets what the fixed ends leave of the size. The only "</td>" is in the closing
    // part, so group 7 has to cross all of the filler.
    return open + RepeatTo(u"很长的备注 long value "_s, size - open.size() - close.size()) + close;
}

QString LoneSurrogatePage(qsizetype size) {
    QString page = RealisticPage(size);
    // The first occurrence is in the head's keywords, ahead of every row, so a scan from the start
    // meets the surrogate before it can match. No low surrogate follows, which makes the text
    // invalid UTF-16.
    page.insert(page.indexOf(u"保修查询"_s), QChar(0xD800));
    return page;
}

} // namespace xjt::bench
