/*
 * Turns an ICCID result page into plain text: one pattern is run over the page again and again,
 * and each match gives a label and a value, trimmed and joined by a colon. The line breaks that
 * the site puts inside values are removed from the joined text at the end.
 */
#include "IccidParser.h"

#include "ErrText.h"
#include "TextOps.h"
#include "match/RowMatcher.h"

namespace xjt {

namespace {

constexpr QStringView kIccidRowPattern =
    u"<th width=\"26%\" scope=\"row\"><div class=\"(.*?)\">(.*?)<div align=\"right\">(.*?)</div>"
    u"(.*?)</div></th>(.*?)<td width=\"74%\">(.*?)<div class=\"STYLE14\"><span "
    u"class=\"STYLE15\">(.*?)</span>(.*?)</div></td>";
constexpr int kIccidLabelGroup = 3;
constexpr int kIccidValueGroup = 7;

// The site wraps long values after an opening parenthesis onto an indented line.
QString JoinWrappedLines(QString rows) {
    // Trim reaches only the ends of a value, so a break inside it survives until here: "(", CR LF,
    // the indentation and "16GB)" become "(16GB)".
    rows = ReplaceAll(std::move(rows), u"(\r\n", u"(");
    return ReplaceAll(std::move(rows), u"             ", {});
}

} // namespace

QString ParseIccidResult(QStringView page) {
    static const RowPattern pattern(kIccidRowPattern);
    RowMatcher matcher(pattern);
    if (!matcher.Exec(page))
        return kErr.toString();

    QString result;
    do {
        result += Trim(matcher.Match(kIccidLabelGroup)) + QLatin1Char(':') +
                  Trim(matcher.Match(kIccidValueGroup)) + QStringLiteral("\r\n");
    } while (matcher.ExecNext());
    return JoinWrappedLines(std::move(result));
}

} // namespace xjt
