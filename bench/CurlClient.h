#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace xjt::bench {

// libcurl making the lookup site's requests the way the query client does: one easy handle
// for the client's life, its cookie engine on, the same request fields, GETs over HTTP/1.1 on
// a kept-alive connection and the form post over HTTP/1.0 on a fresh one. Replies decode as
// the query client decodes them. Any failure or non-2xx status throws std::runtime_error.
class CurlClient {
public:
    explicit CurlClient(const QString& refererUrl);
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    QString Get(const QString& url);
    QString Post(const QString& url, const QStringList& fields);
    // The same requests, giving the body's bytes as they came, undecoded.
    std::string GetBytes(const QString& url);
    std::string PostBytes(const QString& url, const QStringList& fields);

private:
    std::string Perform(const QString& url);
    QString Decoded(std::string body) const;

    struct Handle;
    std::unique_ptr<Handle> handle_;
};

} // namespace xjt::bench
