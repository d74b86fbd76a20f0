#include "TokenStep.h"

#include "AttemptRequest.h"
#include "ErrText.h"
#include "QueryClient.h"
#include "Token.h"

#include <optional>

namespace xjt {

TokenStep TakeToken(QueryClient& client, const QString& tokenPageUrl) {
    return TakeToken(client, tokenPageUrl, ExtractToken);
}

TokenStep TakeToken(QueryClient& client, const QString& tokenPageUrl,
                    QString (&read)(QStringView)) {
    std::optional<QString> token = AttemptRequest([&] { return read(client.Get(tokenPageUrl)); });
    if (!token)
        return {TokenStep::Outcome::RequestFailed, {}};
    if (!TokenLetsLookupGoOn(*token))
        return {TokenStep::Outcome::NoToken, {}};
    return {TokenStep::Outcome::Token, std::move(*token)};
}

bool TokenLetsLookupGoOn(const QString& token) {
    // A token of 4096 units passes and one of 4097 gives NoToken, though TakeToken still returns
    // its text.
    return !token.isEmpty() && token.size() <= kMaxTokenLength && token != kErr;
}

} // namespace xjt
