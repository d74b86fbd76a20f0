// Whole-lookup benchmark: the device lookup and the ICCID lookup against the demo site on a
// loopback port, made by the query client and by libcurl, in turns, each handing its reply to
// the same parser. Prints the median and 90th percentile of each and the query client's ratios.
//
//   xjt_lookup_bench [rounds]     400 rounds by default, after a short warm-up

#include "CurlClient.h"
#include "DemoSite.h"
#include "DeviceParser.h"
#include "ErrText.h"
#include "FormEncoding.h"
#include "IccidParser.h"
#include "LoopbackSite.h"
#include "QueryClient.h"
#include "Token.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xjt::bench {
namespace {

using Clock = std::chrono::steady_clock;

const QString kImei = QStringLiteral("013469002773804");
const QString kIccid = QStringLiteral("89860012345678901234");
constexpr int kWarmUpRounds = 20;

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
    const char* lookup;
    const char* client;
    Lookup run;
    std::vector<double> micros{};
};

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[rank];
}

double TimeOnce(const Contender& contender, const QString& base) {
    const auto start = Clock::now();
    const QString result = contender.run(base);
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    if (result.isEmpty() || result == kErr) {
        std::fprintf(stderr, "%s lookup by %s found nothing\n", contender.lookup, contender.client);
        std::exit(1);
    }
    return spent.count();
}

void Report(const Contender& ours, const Contender& theirs) {
    const double oursMedian = Percentile(ours.micros, 0.5);
    const double oursP90 = Percentile(ours.micros, 0.9);
    const double theirsMedian = Percentile(theirs.micros, 0.5);
    const double theirsP90 = Percentile(theirs.micros, 0.9);
    std::printf("%-7s %-13s %10.0f %10.0f\n", ours.lookup, ours.client, oursMedian, oursP90);
    std::printf("%-7s %-13s %10.0f %10.0f\n", theirs.lookup, theirs.client, theirsMedian,
                theirsP90);
    std::printf("%-7s %-13s %9.2fx %9.2fx\n", ours.lookup, "ratio", oursMedian / theirsMedian,
                oursP90 / theirsP90);
}

int Run(int rounds) {
    auto demo = std::make_shared<demo::DemoSite>();
    loopback::LoopbackSite site([demo](const loopback::Request& request) {
        return loopback::Reply{
            .bytes = demo->Reply(QByteArray::fromStdString(request.Raw())).toStdString()};
    });
    const QString base = QString::fromStdString(site.BaseUrl());

    std::array<Contender, 4> contenders{{
        {"device", "query client", DeviceLookup<OurClient>},
        {"device", "libcurl", DeviceLookup<CurlClient>},
        {"iccid", "query client", IccidLookup<OurClient>},
        {"iccid", "libcurl", IccidLookup<CurlClient>},
    }};
    for (int round = -kWarmUpRounds; round < rounds; ++round) {
        // Each pair takes turns at going first, so neither always finds the site warmed up.
        for (std::size_t pair = 0; pair < contenders.size(); pair += 2) {
            const std::size_t first = pair + static_cast<std::size_t>(round & 1);
            const std::size_t second = pair + 1 - static_cast<std::size_t>(round & 1);
            for (const std::size_t i : {first, second}) {
                const double micros = TimeOnce(contenders[i], base);
                if (round >= 0)
                    contenders[i].micros.push_back(micros);
            }
        }
    }

    std::printf("%d rounds, times in microseconds\n", rounds);
    std::printf("%-7s %-13s %10s %10s\n", "lookup", "client", "median", "p90");
    Report(contenders[0], contenders[1]);
    Report(contenders[2], contenders[3]);
    return 0;
}

} // namespace
} // namespace xjt::bench

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int status = xjt::bench::Run(rounds);
    curl_global_cleanup();
    return status;
}
