/*
 * Fetches the token page through AttemptRequest, whose empty result becomes RequestFailed, then
 * extracts and classifies the token.
 */
#include "TokenStep.h"

#include "LookupFrame.h"
#include "QueryClient.h"
#include "TextOps.h"
#include "Token.h"

namespace xjt {

TokenStep TakeToken(QueryClient& client, const QString& tokenPageUrl) {
    const std::optional<QString> page = AttemptRequest([&] { return client.Get(tokenPageUrl); });
    if (!page)
        return {TokenStep::Outcome::RequestFailed, {}};
    QString token = ExtractToken(*page);
    const auto outcome =
        TokenLetsLookupGoOn(token) ? TokenStep::Outcome::Token : TokenStep::Outcome::NoToken;
    return {outcome, std::move(token)};
}

bool TokenLetsLookupGoOn(const QString& token) {
    // A token of 4096 units passes and one of 4097 gives NoToken, though TakeToken still returns
    // its text.
    return !token.isEmpty() && token.size() <= kMaxTokenLength && token != kErr;
}

} // namespace xjt
