#include "CurlClient.h"

#include "net/FormEncoding.h"
#include "net/ReplyDecoding.h"

#include <curl/curl.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace xjt::bench {

namespace {

// libcurl drops a header given with a name and no value, so the last entry stops it from sending
// its own Expect field.
constexpr const char* kFixedFields[] = {
    "Connection: Keep-Alive",
    "Accept: image/gif, image/jpeg, image/pjpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/msword, application/xaml+xml, application/x-ms-xbap, "
    "application/x-ms-application, */*",
    "Accept-Encoding: identity",
    "Accept-Language: zh-cn",
    "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET CLR "
    "2.0.50727; .NET4.0C; .NET4.0E)",
    "Expect:", // the query client never waits for "100 Continue"
};

// libcurl may deliver one reply in several pieces, so each is appended. Returning any other count
// than the one received would abort the transfer.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void Check(CURLcode code) {
    if (code != CURLE_OK)
        throw std::runtime_error(curl_easy_strerror(code));
}

} // namespace

struct CurlClient::Handle {
    CURL* easy = curl_easy_init();
    curl_slist* fields = nullptr;
    std::string body;
    // libcurl keeps only a pointer to the post data, so the bytes must outlive the call that sets
    // them.
    QByteArray postBody;

    ~Handle() {
        // The handle goes first because it still points to the header list. Both calls accept
        // null, as after a failed init.
        curl_easy_cleanup(easy);
        curl_slist_free_all(fields);
    }
};

CurlClient::CurlClient(const QString& refererUrl)
    : handle_(std::make_unique<Handle>()) {
    if (!handle_->easy)
        throw std::runtime_error("curl_easy_init failed");
    for (const char* field : kFixedFields)
        handle_->fields = curl_slist_append(handle_->fields, field);
    const std::string referer = "Referer: " + refererUrl.toStdString();
    handle_->fields = curl_slist_append(handle_->fields, referer.c_str());

    CURL* easy = handle_->easy;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, handle_->fields);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, ""); // the cookie engine, in memory only
    // The asterisk matches every host, so proxies named in the environment are not used either.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    // Limits the connection phase only; a slow reply has no time limit here.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &handle_->body);
}

CurlClient::~CurlClient() = default;

QString CurlClient::Get(const QString& url) {
    return Decoded(GetBytes(url));
}

QString CurlClient::Post(const QString& url, const QStringList& fields) {
    return Decoded(PostBytes(url, fields));
}

std::string CurlClient::GetBytes(const QString& url) {
    CURL* easy = handle_->easy;
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 0L);
    return Perform(url);
}

std::string CurlClient::PostBytes(const QString& url, const QStringList& fields) {
    CURL* easy = handle_->easy;
    handle_->postBody = FormBody(fields);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, handle_->postBody.constData());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(handle_->postBody.size()));
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    return Perform(url);
}

std::string CurlClient::Perform(const QString& url) {
    CURL* easy = handle_->easy;
    const std::string address = url.toStdString();
    handle_->body.clear();
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    Check(curl_easy_perform(easy));

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        throw std::runtime_error("status " + std::to_string(status));
    return std::move(handle_->body);
}

QString CurlClient::Decoded(std::string body) const {
    const char* contentType = nullptr;
    curl_easy_getinfo(handle_->easy, CURLINFO_CONTENT_TYPE, &contentType);
    return DecodeReplyBody(contentType ? std::optional<std::string>(contentType) : std::nullopt,
                           body);
}

} // namespace xjt::bench
