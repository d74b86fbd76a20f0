/*
 * Builds the text sent ahead of a request's body: the request line, then header fields in one
 * fixed order, then an empty line. Text from the address, referer and cookie passes through
 * ToHeadAscii first, so no line break in it can start a field of its own.
 */
#include "RequestHead.h"

#include "QueryUrl.h"

#include <string_view>

namespace xjt {

namespace {

constexpr std::string_view kAccept =
    "image/gif, image/jpeg, image/pjpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/msword, application/xaml+xml, application/x-ms-xbap, "
    "application/x-ms-application, */*";
constexpr std::string_view kUserAgent = "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; "
                                        "Trident/4.0; .NET CLR 2.0.50727; .NET4.0C; .NET4.0E)";

void AddField(std::string& head, std::string_view name, std::string_view value) {
    // Leaves the whole line out, so a request with no referer or no cookie carries no empty field.
    if (value.empty())
        return;
    head.append(name).append(": ").append(value).append("\r\n");
}

} // namespace

std::string ToHeadAscii(QStringView text) {
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0x20 && unit < 0x7F) {
            ascii += static_cast<char>(unit);
            continue;
        }
        ascii += '?';
        // A character above U+FFFF takes two units; a high surrogate without its partner still
        // becomes one "?" by itself.
        const bool pairFollows =
            QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pairFollows)
            ++i; // one character, one "?"
    }
    return ascii;
}

std::string BuildRequestHead(const QueryUrl& url, const RequestHeadParts& parts) {
    const bool post = parts.kind == RequestHeadParts::Kind::FormPost;
    std::string head;
    head.append(post ? "POST " : "GET ")
        .append(ToHeadAscii(url.target))
        .append(post ? " HTTP/1.0\r\n" : " HTTP/1.1\r\n");
    AddField(head, "Connection", "Keep-Alive");
    if (post) {
        AddField(head, "Content-Type", "application/x-www-form-urlencoded");
        // Sent even for an empty form, since the value is then "0" and not empty.
        AddField(head, "Content-Length", std::to_string(parts.bodyLength));
    }
    AddField(head, "Host", ToHeadAscii(url.HostHeader()));
    AddField(head, "Accept", kAccept);
    // Asks for an uncompressed body, since nothing on the reply side inflates one.
    AddField(head, "Accept-Encoding", "identity");
    AddField(head, "Accept-Language", "zh-cn");
    AddField(head, "Referer", ToHeadAscii(parts.referer));
    AddField(head, "User-Agent", kUserAgent);
    AddField(head, "Cookie", ToHeadAscii(parts.cookie));
    head.append("\r\n");
    return head;
}

} // namespace xjt
