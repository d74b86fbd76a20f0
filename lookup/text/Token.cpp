/*
 * Finds the qm_token value with one lazy pattern, built on the first call and reused, and takes
 * only the first match.
 */
#include "Token.h"

#include "ErrText.h"
#include "TextOps.h"
#include "match/RowMatcher.h"

namespace xjt {

namespace {
constexpr QStringView kTokenPattern = u"<input type='hidden' name='qm_token' value='(.*?)'/>";
}

QString ExtractToken(QStringView page) {
    static const RowPattern pattern(kTokenPattern);
    RowMatcher matcher(pattern);
    if (!matcher.Exec(page))
        return kErr.toString();
    return Trim(matcher.Match(1));
}

} // namespace xjt
