#include "Token.h"

#include "ErrText.h"
#include "RowMatcher.h"
#include "TextOps.h"

namespace xjt {

namespace {
constexpr QStringView kTokenPattern = u"<input type='hidden' name='qm_token' value='(.*?)'/>";
}

QString ExtractToken(QStringView page) {
    RowMatcher matcher(kTokenPattern);
    if (!matcher.Exec(page))
        return kErr.toString();
    return Trim(matcher.Match(1));
}

} // namespace xjt
