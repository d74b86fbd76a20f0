/*
 * Fetches the token page, extracts the token and classifies the outcome. LookupAbandoned is caught
 * first and rethrown; the catch-all would otherwise report it as RequestFailed, as it does any
 * other exception from the request or the extraction.
 */
#include "lookup/TokenFetch.h"

#include "lookup/LookupAbandoned.h"
#include "lookup/QueryClient.h"
#include "lookup/TextOps.h"
#include "lookup/Token.h"

namespace xjt {

TokenStep TakeToken(QueryClient& client, const QString& tokenPageUrl) {
    QString token;
    try {
        token = ExtractToken(client.Get(tokenPageUrl));
    } catch (const LookupAbandoned&) {
        throw;
    } catch (...) {
        return {TokenStep::Outcome::RequestFailed, {}};
    }
    const auto outcome =
        TokenLetsLookupGoOn(token) ? TokenStep::Outcome::Token : TokenStep::Outcome::NoToken;
    return {outcome, token};
}

bool TokenLetsLookupGoOn(const QString& token) {
    return !token.isEmpty() && token != kErr;
}

} // namespace xjt
