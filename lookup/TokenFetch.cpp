#include "lookup/TokenFetch.h"

#include "lookup/QueryClient.h"
#include "lookup/TextOps.h"
#include "lookup/Token.h"

namespace xjt {

QString FetchToken(QueryClient& client, const QString& tokenPageUrl) {
    try {
        return ExtractToken(client.Get(tokenPageUrl));
    } catch (...) {
        return {}; // no failure of the token fetch reaches the user
    }
}

bool TokenLetsLookupGoOn(const QString& token) {
    return !token.isEmpty() && token != kErr;
}

} // namespace xjt
