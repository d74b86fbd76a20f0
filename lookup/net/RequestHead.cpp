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

// ToHeadAscii's text written straight onto the head: never more characters than units.
void AppendHeadAscii(std::string& head, QStringView text) {
    const std::size_t start = head.size();
    head.resize(start + static_cast<std::size_t>(text.size()));
    char* out = head.data() + start;
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0x20 && unit < 0x7F) {
            *out++ = static_cast<char>(unit);
            continue;
        }
        *out++ = '?';
        const bool pairFollows = QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                                 QChar::isLowSurrogate(units[i + 1]);
        if (pairFollows)
            ++i; // one character, one "?"
    }
    head.resize(static_cast<std::size_t>(out - head.data()));
}

void AddField(std::string& head, std::string_view name, QStringView value) {
    if (value.isEmpty())
        return;
    head.append(name).append(": ");
    AppendHeadAscii(head, value);
    head.append("\r\n");
}

// The head with room for the fields and the body that follows it.
constexpr std::size_t kFixedFieldBytes = 512;

} // namespace

std::string ToHeadAscii(QStringView text) {
    std::string ascii;
    AppendHeadAscii(ascii, text);
    return ascii;
}

std::string BuildRequestHead(const QueryUrl& url, const RequestHeadParts& parts) {
    const bool post = parts.kind == RequestHeadParts::Kind::FormPost;
    std::string head;
    head.reserve(kFixedFieldBytes +
                 static_cast<std::size_t>(url.target.size() + url.host.size() +
                                          parts.referer.size() + parts.cookie.size()) +
                 (post ? parts.bodyLength : 0));
    head.append(post ? "POST " : "GET ");
    AppendHeadAscii(head, url.target);
    head.append(post ? " HTTP/1.0\r\n" : " HTTP/1.1\r\n");
    AddField(head, "Connection", "Keep-Alive");
    if (post) {
        AddField(head, "Content-Type", "application/x-www-form-urlencoded");
        AddField(head, "Content-Length", std::to_string(parts.bodyLength));
    }
    // As url.HostHeader() gives it, without the string in between.
    if (!url.host.isEmpty() || url.port != 80) {
        head.append("Host: ");
        AppendHeadAscii(head, url.host);
        if (url.port != 80)
            head.append(":").append(std::to_string(url.port));
        head.append("\r\n");
    }
    AddField(head, "Accept", kAccept);
    AddField(head, "Accept-Encoding", "identity");
    AddField(head, "Accept-Language", "zh-cn");
    AddField(head, "Referer", QStringView(parts.referer));
    AddField(head, "User-Agent", kUserAgent);
    AddField(head, "Cookie", QStringView(parts.cookie));
    head.append("\r\n");
    return head;
}

} // namespace xjt
