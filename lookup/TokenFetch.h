#pragma once

#include <QString>

namespace xjt {

class QueryClient;

// Gets the token page and extracts its token; any failure gives an empty token.
QString FetchToken(QueryClient& client, const QString& tokenPageUrl);

// A lookup makes its second request only with a token that is neither empty nor the sentinel.
bool TokenLetsLookupGoOn(const QString& token);

} // namespace xjt
