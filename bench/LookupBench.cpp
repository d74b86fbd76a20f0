// Whole-lookup benchmark: the device lookup and the ICCID lookup against the demo site on a
// loopback port, in turns: by the query client, by libcurl handing its replies to the same
// decoding and parser ("libcurl work"), and by libcurl making the two requests alone ("libcurl
// bare", its token found by a byte search). The device lookup runs on the demo's own result page
// (2.7 KB) and on the same page padded to 100 KB, 1 MB and 10 MB with more of the site's chrome
// before the table. Prints the median and 90th percentile of each and the query client's ratios.
//
//   xjt_lookup_bench [rounds]     400 rounds of the demo page by default (fewer of the large
//                                 ones), after a short warm-up
//   xjt_lookup_bench --serve      serves the benchmark's site on a free loopback port, printing
//                                 its address, until killed
//   xjt_lookup_bench --only CLIENT LOOKUP PAGE ROUNDS URL
//                                 one contender alone against a site served apart, for
//                                 tools/measure/lookup-cost.sh (system calls and instructions);
//                                 CLIENT: ours, curl-work or curl-bare; LOOKUP: device or iccid;
//                                 PAGE: 2.7KB, 100KB, 1MB or 10MB

#include "CurlClient.h"
#include "net/FormEncoding.h"
#include "net/QueryClient.h"
#include "net/ThreadKept.h"
#include "text/DeviceParser.h"
#include "text/ErrText.h"
#include "text/IccidParser.h"
#include "text/Token.h"
#include "tools/demosite/DemoPages.h"
#include "tools/demosite/DemoSite.h"
#include "tools/loopback/LoopbackSite.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace xjt::bench {
namespace {

using Clock = std::chrono::steady_clock;

const QString kImei = QStringLiteral("013469002773804");
const QString kIccid = QStringLiteral("89860012345678901234");
constexpr int kWarmUpRounds = 20;

// A page size of the device lookup's result, and how many of the rounds it runs.
struct PageSize {
    const char* name;
    qsizetype bytes; // 0: the demo page as it is
    int roundsDivisor;
};

constexpr PageSize kPageSizes[] = {
    {"2.7KB", 0, 1},
    {"100KB", 100 * 1024, 2},
    {"1MB", 1024 * 1024, 8},
    {"10MB", 10 * 1024 * 1024, 40},
};

// The site's chrome: links and news headlines in Chinese between ASCII markup, as the result
// page's navigation and side columns hold them.
QByteArray Padding(qsizetype bytes) {
    QString block;
    for (int i = 0; i < 40; ++i)
        block +=
            QStringLiteral("<li class=\"news\"><a href=\"/news/%1.html\" target=\"_blank\" "
                           "title=\"苹果手机维修\">苹果手机维修与保修政策第%1期：如何查询激活日期"
                           "</a><span class=\"date\">2016-08-%2</span></li>\r\n")
                .arg(1000 + i)
                .arg(10 + i % 20);
    const QByteArray gbk = demo::Gbk(block);
    QByteArray padding;
    padding.reserve(bytes + gbk.size());
    while (padding.size() < bytes)
        padding += gbk;
    return padding;
}

// The demo site under a first path segment naming the page size: "/1MB/result/" is the demo's
// "/result/" with its result page padded before the table to about 1 MB.
class BenchSite {
public:
    BenchSite() {
        for (const PageSize& size : kPageSizes) {
            if (size.bytes > 0)
                paddings_[size.name] = Padding(size.bytes);
        }
    }

    std::string Reply(const loopback::Request& request) {
        std::string raw = request.Raw();
        const std::size_t first = raw.find(" /");
        const std::size_t second = raw.find('/', first + 2);
        const std::string size = raw.substr(first + 2, second - first - 2);
        raw.erase(first + 1, second - first - 1);
        QByteArray reply = demo_.Reply(QByteArray::fromStdString(raw));
        const auto padding = paddings_.find(size);
        if (padding == paddings_.end() || !raw.starts_with("POST"))
            return reply.toStdString();
        // The same result page each time: padded once, so that the site's own work stays small.
        Cached& cached = padded_[size];
        if (cached.from != reply) {
            cached.from = reply;
            cached.bytes = Padded(reply, padding->second).toStdString();
        }
        return cached.bytes;
    }

private:
    // A '<' is never the second byte of a GBK character, so the page's first "<table" is a
    // place between characters.
    static QByteArray Padded(const QByteArray& reply, const QByteArray& padding) {
        const qsizetype headEnd = reply.indexOf("\r\n\r\n") + 4;
        QByteArray body = reply.mid(headEnd);
        body.insert(body.indexOf("<table"), padding);
        QByteArray head = reply.left(headEnd);
        const qsizetype length = head.indexOf("Content-Length: ") + 16;
        head.replace(length, head.indexOf("\r\n", length) - length,
                     QByteArray::number(body.size()));
        return head + body;
    }

    struct Cached {
        QByteArray from;
        std::string bytes;
    };

    demo::DemoSite demo_;
    std::map<std::string, QByteArray> paddings_;
    std::map<std::string, Cached> padded_;
};

template <class Client> QString TokenFrom(Client& client, const QString& tokenPage) {
    try {
        return ExtractToken(client.Get(tokenPage));
    } catch (...) {
        return {};
    }
}

// The two requests and the parse of one lookup, on a client that lives just as long.
template <class Client> QString DeviceLookup(const QString& base) {
    Client client(base);
    const QString token = TokenFrom(client, base);
    if (token.isEmpty() || token == kErr)
        return {};
    const QStringList fields{QStringLiteral("qm_token=") + token,
                             QStringLiteral("postsn=") + kImei};
    return ParseDeviceResult(client.Post(base + QStringLiteral("result/"), fields)).text;
}

template <class Client> QString IccidLookup(const QString& base) {
    Client client(base);
    const QString page = base + QStringLiteral("iccid/");
    const QString token = TokenFrom(client, page);
    if (token.isEmpty() || token == kErr)
        return {};
    return ParseIccidResult(
        client.Get(page + QStringLiteral("?s=") + QString::fromLatin1(FormEncode(kIccid)) +
                   QStringLiteral("&qm_token=") + QString::fromLatin1(FormEncode(token))));
}

// The token by a plain byte search of the undecoded page.
QString BareToken(const std::string& page) {
    constexpr std::string_view kBefore = "name='qm_token' value='";
    const std::size_t start = page.find(kBefore);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + kBefore.size();
    return QString::fromLatin1(page.substr(from, page.find('\'', from) - from));
}

// The reply's length stands for the result, so that an empty reply still fails the round.
QString BareDeviceLookup(const QString& base) {
    CurlClient client(base);
    const QString token = BareToken(client.GetBytes(base));
    if (token.isEmpty())
        return {};
    const QStringList fields{QStringLiteral("qm_token=") + token,
                             QStringLiteral("postsn=") + kImei};
    return QString::number(client.PostBytes(base + QStringLiteral("result/"), fields).size());
}

QString BareIccidLookup(const QString& base) {
    CurlClient client(base);
    const QString page = base + QStringLiteral("iccid/");
    const QString token = BareToken(client.GetBytes(page));
    if (token.isEmpty())
        return {};
    return QString::number(
        client
            .GetBytes(page + QStringLiteral("?s=") + QString::fromLatin1(FormEncode(kIccid)) +
                      QStringLiteral("&qm_token=") + QString::fromLatin1(FormEncode(token)))
            .size());
}

// The query client as the lookups create it, with the site's address as its Referer.
class OurClient : public QueryClient {
public:
    explicit OurClient(const QString& base)
        : QueryClient(OptionsFor(base)) {}

private:
    static QueryClientOptions OptionsFor(const QString& base) {
        QueryClientOptions options;
        options.refererUrl = base;
        return options;
    }
};

using Lookup = std::function<QString(const QString&)>;

struct Contender {
    const char* client;
    Lookup run;
    std::vector<double> micros{};
};

Lookup LookupOf(const std::string& client, const std::string& lookup) {
    const bool device = lookup == "device";
    if (client == "ours")
        return device ? Lookup(DeviceLookup<OurClient>) : Lookup(IccidLookup<OurClient>);
    if (client == "curl-work")
        return device ? Lookup(DeviceLookup<CurlClient>) : Lookup(IccidLookup<CurlClient>);
    if (client == "curl-bare")
        return device ? Lookup(BareDeviceLookup) : Lookup(BareIccidLookup);
    return {};
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[rank];
}

QString RunOnce(const char* what, const Lookup& run, const QString& base) {
    const QString result = run(base);
    if (result.isEmpty() || result == kErr) {
        std::fprintf(stderr, "%s found nothing\n", what);
        std::exit(1);
    }
    return result;
}

double TimeOnce(const Contender& contender, const QString& base) {
    const auto start = Clock::now();
    RunOnce(contender.client, contender.run, base);
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count();
}

void Report(const char* page, const char* lookup, const std::vector<Contender>& contenders) {
    for (const Contender& contender : contenders)
        std::printf("%-6s %-7s %-13s %10.0f %10.0f\n", page, lookup, contender.client,
                    Percentile(contender.micros, 0.5), Percentile(contender.micros, 0.9));
    const Contender& ours = contenders.front();
    for (std::size_t i = 1; i < contenders.size(); ++i) {
        const std::string against = std::string("/ ") + contenders[i].client;
        std::printf("%-6s %-7s %-18s %5.2fx %9.2fx\n", page, lookup, against.c_str(),
                    Percentile(ours.micros, 0.5) / Percentile(contenders[i].micros, 0.5),
                    Percentile(ours.micros, 0.9) / Percentile(contenders[i].micros, 0.9));
    }
}

// Runs the contenders in turns, each round in another order, so that none always finds the site
// warmed up; the query client and libcurl doing the same work see the same pages.
void Compare(const char* page, const char* lookup, const QString& base, int rounds) {
    std::vector<Contender> contenders;
    for (const char* client : {"ours", "curl-work", "curl-bare"})
        contenders.push_back({client, LookupOf(client, lookup)});
    const QString first = RunOnce("ours", contenders[0].run, base);
    if (RunOnce("curl-work", contenders[1].run, base) != first) {
        std::fprintf(stderr, "%s %s: libcurl found another result\n", page, lookup);
        std::exit(1);
    }
    const int warmUp = std::min(kWarmUpRounds, rounds);
    for (int round = -warmUp; round < rounds; ++round) {
        const std::size_t shift = static_cast<std::size_t>(round + warmUp);
        for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
            Contender& contender = contenders[(turn + shift) % contenders.size()];
            const double micros = TimeOnce(contender, base);
            if (round >= 0)
                contender.micros.push_back(micros);
        }
    }
    Report(page, lookup, contenders);
}

std::unique_ptr<loopback::LoopbackSite> StartSite() {
    auto site = std::make_shared<BenchSite>();
    return std::make_unique<loopback::LoopbackSite>(
        [site](const loopback::Request& request) { return loopback::Reply{site->Reply(request)}; });
}

int RunAll(int rounds) {
    const auto site = StartSite();
    const QString base = QString::fromStdString(site->BaseUrl());
    std::printf("%d rounds of the demo page, times in microseconds\n", rounds);
    std::printf("%-6s %-7s %-13s %10s %10s\n", "page", "lookup", "client", "median", "p90");
    for (const PageSize& size : kPageSizes) {
        Compare(size.name, "device", base + QString::fromLatin1(size.name) + u'/',
                std::max(5, rounds / size.roundsDivisor));
        if (size.bytes == 0)
            Compare(size.name, "iccid", base + QString::fromLatin1(size.name) + u'/', rounds);
        std::fflush(stdout);
    }
    return 0;
}

// Not inlined, so that callgrind can count these calls alone (--toggle-collect=*TimedRounds*).
[[gnu::noinline]] void TimedRounds(const Lookup& run, const QString& base, int rounds) {
    for (int round = 0; round < rounds; ++round)
        RunOnce("the lookup", run, base);
}

int RunOnly(const std::string& client, const std::string& lookup, const std::string& page,
            int rounds, const std::string& url) {
    const Lookup run = LookupOf(client, lookup);
    if (!run) {
        std::fprintf(stderr, "unknown client %s\n", client.c_str());
        return 2;
    }
    const QString base = QString::fromStdString(url) + QString::fromStdString(page) + u'/';
    RunOnce("the warm-up", run, base);
    TimedRounds(run, base, rounds);
    return 0;
}

int Serve() {
    const auto site = StartSite();
    std::printf("%s\n", site->BaseUrl().c_str());
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace
} // namespace xjt::bench

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Our client keeps its network loop and decoders from one lookup to the next, as the window's.
    xjt::ThreadKept kept;
    const xjt::ThreadKept::Lend lent(kept);
    int status = 2;
    if (argc == 2 && std::strcmp(argv[1], "--serve") == 0)
        status = xjt::bench::Serve();
    else if (argc == 7 && std::strcmp(argv[1], "--only") == 0)
        status = xjt::bench::RunOnly(argv[2], argv[3], argv[4], std::max(1, std::atoi(argv[5])),
                                     argv[6]);
    else if (argc <= 2)
        status = xjt::bench::RunAll(argc > 1 ? std::max(1, std::atoi(argv[1])) : 400);
    else
        std::fprintf(stderr, "usage: xjt_lookup_bench [rounds] | --serve | --only CLIENT LOOKUP "
                             "PAGE ROUNDS URL\n");
    curl_global_cleanup();
    return status;
}
