#pragma once

#include <QString>
#include <QStringView>

namespace xjt {

class QueryClient;

// What the token step of a lookup came back with.
struct TokenStep {
    enum class Outcome {
        Token,         // a token the second request can present
        RequestFailed, // the token page could not be had or read
        NoToken,       // the page came but holds no usable token
    };
    Outcome outcome;
    QString token; // the token; empty unless the outcome is Token
};

// Gets the token page and extracts its token, telling a failed request from a page without one.
// Reading the page is part of the request's step, as with the result pages: a failure while
// reading it counts as a failed request. Only LookupAbandoned passes through.
TokenStep TakeToken(QueryClient& client, const QString& tokenPageUrl);
// The same with `read` reading the page in place of ExtractToken.
TokenStep TakeToken(QueryClient& client, const QString& tokenPageUrl, QString (&read)(QStringView));

// Real tokens are a few dozen characters; a value far longer is none the site means to hand out,
// and each of its characters could cost three in the next request's form or address.
constexpr qsizetype kMaxTokenLength = 4096;

// A lookup makes its second request only with a token that is neither empty, nor longer than
// any real one, nor the sentinel.
bool TokenLetsLookupGoOn(const QString& token);

} // namespace xjt
