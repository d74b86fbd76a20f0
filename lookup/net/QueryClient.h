#pragma once

#include "HostResolver.h"
#include "QueryError.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace xjt {

struct QueryClientOptions {
    QString refererUrl;                              // sent as Referer on every request
    std::chrono::milliseconds resolveTimeout{30000}; // finding the host's address by its name
    std::chrono::milliseconds connectTimeout{30000}; // connecting, once the address is known
    std::chrono::milliseconds readTimeout{60000};    // each silence while a reply is awaited
    // The whole request, from resolving the name to the reply's last byte, however slowly the
    // bytes come; far above what a real reply takes.
    std::chrono::milliseconds requestTimeout{300000};
    // Called often while a request waits on the network, so a window can keep painting.
    std::function<void()> whileWaiting;
    // Looks host names up: the system's name service, unless a test gives another.
    HostResolver resolver;
};

// A blocking HTTP/1 client for the lookup site with a browser-like, fixed request head.
// Cookies live as long as the client; destroying it closes the connection and drops them.
class QueryClient {
public:
    explicit QueryClient(QueryClientOptions options);
    ~QueryClient();
    QueryClient(const QueryClient&) = delete;
    QueryClient& operator=(const QueryClient&) = delete;

    // GET over HTTP/1.1, reusing the open connection; returns the decoded body of a 2xx reply.
    QString Get(const QString& url);
    // Form POST over HTTP/1.0 on a fresh connection; each field is "name=value".
    QString Post(const QString& url, const QStringList& fields);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace xjt
