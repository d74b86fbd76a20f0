#pragma once

#include "LoopbackSite.h"
#include "QueryClient.h"
#include "StalledListener.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <source_location>
#include <stdexcept>
#include <string>

namespace xjt {

// So that a failed check names the kind.
inline void PrintTo(QueryErrorKind kind, std::ostream* out) {
    static constexpr const char* kNames[] = {"Network",        "ConnectTimeOut", "ReadTimeOut",
                                             "RequestTimeOut", "Malformed",      "TooLarge",
                                             "Status",         "BadAddress"};
    *out << kNames[static_cast<int>(kind)];
}

} // namespace xjt

namespace xjt::test {

using namespace std::chrono_literals;

// The fixed header values, spelled out here on their own so that a slip in the client shows.
inline const std::string kAcceptLine =
    "Accept: image/gif, image/jpeg, image/pjpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/msword, application/xaml+xml, application/x-ms-xbap, "
    "application/x-ms-application, */*\r\n";
inline const std::string kUserAgentLine =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET CLR "
    "2.0.50727; .NET4.0C; .NET4.0E)\r\n";

// Short time-outs, so that no test waits long for a silent site.
inline QueryClientOptions QuickOptions(const std::string& referer) {
    QueryClientOptions options;
    options.refererUrl = QString::fromStdString(referer);
    options.connectTimeout = 300ms;
    options.readTimeout = 300ms;
    return options;
}

inline QString Url(const loopback::LoopbackSite& site, const std::string& path = {}) {
    return QString::fromStdString(site.BaseUrl() + path);
}

// A complete reply with a length, kept open for the next request.
inline loopback::Reply Ok(const std::string& body,
                          const std::string& contentType = "text/html; charset=utf-8",
                          const std::string& extraFields = {}) {
    return {.bytes = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n" + extraFields + "\r\n" + body};
}

inline std::string TokenHtml(const std::string& token) {
    return "<form><input type='hidden' name='qm_token' value='" + token + "'/></form>";
}

// Runs a request that must fail and returns its error. One that succeeds, or fails with another
// kind than `kind` when one is given, fails the test at the caller's line and returns nothing.
inline std::optional<QueryError>
ExpectFailure(const std::function<void()>& request, std::optional<QueryErrorKind> kind = {},
              std::source_location where = std::source_location::current()) {
    try {
        request();
    } catch (const QueryError& error) {
        if (!kind || error.Kind() == *kind)
            return error;
        ADD_FAILURE_AT(where.file_name(), where.line())
            << "the request failed with " << testing::PrintToString(error.Kind()) << " ("
            << error.what() << "), not " << testing::PrintToString(*kind);
        return std::nullopt;
    }
    ADD_FAILURE_AT(where.file_name(), where.line()) << "the request did not fail";
    return std::nullopt;
}

// A header field of 64 KiB: larger than any buffer a reader may start with.
inline const std::string kBigField = "X-Padding: " + std::string(64 * 1024, 'p') + "\r\n";

// Thrown from a wait callback, as a window that closes mid-request does.
struct Abandoned : std::runtime_error {
    Abandoned()
        : std::runtime_error("abandoned") {}
};

} // namespace xjt::test
