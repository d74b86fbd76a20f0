#pragma once

#include <QString>

namespace xjt {

class QueryClient;

// What the token step of a lookup came back with.
struct TokenStep {
    enum class Outcome {
        Token,         // a token the second request can present
        RequestFailed, // the token page could not be had
        NoToken,       // the page came but holds no usable token
    };
    Outcome outcome;
    QString token; // ExtractToken's answer; empty when the request failed
};

// Gets the token page and extracts its token, telling a failed request from a page without one.
// Only LookupAbandoned passes through.
TokenStep TakeToken(QueryClient& client, const QString& tokenPageUrl);

// Real tokens are a few dozen characters; a value far longer is none the site means to hand out,
// and each of its characters could cost three in the next request's form or address.
constexpr qsizetype kMaxTokenLength = 4096;

// A lookup makes its second request only with a token that is neither empty, nor longer than
// any real one, nor the sentinel.
bool TokenLetsLookupGoOn(const QString& token);

} // namespace xjt
