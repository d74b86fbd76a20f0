#include "NetTestSupport.h"

#include "HostResolver.h"
#include "QueryClient.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace test;
using Clock = std::chrono::steady_clock;

// A name, not an address in numbers on any system, so that it goes to the name service given;
// it names nothing beyond this machine.
const std::string kName = "localhost";

std::string NamedUrl(std::uint16_t port) {
    return "http://" + kName + ":" + std::to_string(port) + "/";
}

// A name service that answers nothing until the test lets it go. Its threads share only this
// state, so one that is still waiting when its client is gone touches nothing freed.
class StuckResolver {
public:
    ~StuckResolver() { Release(); }

    ResolveFunction Function() const {
        return [state = state_](const std::string&) {
            std::unique_lock lock(state->mutex);
            ++state->waiting;
            state->changed.wait(lock, [&] { return state->released; });
            --state->waiting;
            state->changed.notify_all();
            return ResolvedHost{boost::asio::error::host_not_found, {}};
        };
    }

    // Lets every question go, and reports whether all of them have returned within the limit.
    bool Release(std::chrono::milliseconds limit = 5s) {
        std::unique_lock lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
        return state_->changed.wait_for(lock, limit, [&] { return state_->waiting == 0; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        int waiting = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

ResolvedHost AnswerLoopback(const std::string&) {
    return {{}, boost::asio::ip::address_v4::loopback()};
}

// The client gives up at the connect time-out, long before the request's own deadline.
TEST(NameResolutionTest, AStuckNameFailsAsAConnectTimeOut) {
    StuckResolver resolver;
    QueryClientOptions options = QuickOptions(NamedUrl(80));
    options.connectTimeout = 500ms;
    options.requestTimeout = 20s;
    options.resolve = resolver.Function();
    int calls = 0;
    options.whileWaiting = [&calls] { ++calls; };
    QueryClient client(options);

    const auto start = Clock::now();
    ExpectFailure([&] { client.Get(QString::fromStdString(NamedUrl(80))); },
                  QueryErrorKind::ConnectTimeOut);
    const auto spent = Clock::now() - start;
    EXPECT_GE(spent, options.connectTimeout);
    EXPECT_LT(spent, 10s);
    // The window went on painting while the name was awaited: some 25 at 20 ms.
    EXPECT_GE(calls, 5);
    EXPECT_TRUE(resolver.Release());
}

// A name service that never answers one question holds up no later one.
TEST(NameResolutionTest, AStuckNameDelaysNoLaterLookup) {
    StuckResolver resolver;
    loopback::LoopbackSite site({Ok("page")});
    {
        QueryClientOptions options = QuickOptions(NamedUrl(site.Port()));
        options.requestTimeout = 2s;
        options.resolve = resolver.Function();
        QueryClient stuck(options);
        EXPECT_THROW(stuck.Get(QString::fromStdString(NamedUrl(site.Port()))), QueryError);
    }

    QueryClientOptions options = QuickOptions(NamedUrl(site.Port()));
    options.connectTimeout = 5s;
    options.requestTimeout = 5s;
    options.resolve = AnswerLoopback;
    QueryClient next(options);
    EXPECT_EQ(next.Get(QString::fromStdString(NamedUrl(site.Port()))), u"page"_s);
    EXPECT_TRUE(resolver.Release());
}

TEST(NameResolutionTest, ThrowingWhileWaitingEndsTheWaitForANameAtOnce) {
    StuckResolver resolver;
    QueryClientOptions options = QuickOptions(NamedUrl(80));
    options.connectTimeout = 20s;
    options.resolve = resolver.Function();
    int calls = 0;
    options.whileWaiting = [&calls] {
        ++calls;
        throw Abandoned();
    };
    QueryClient client(options);

    const auto start = Clock::now();
    EXPECT_THROW(client.Get(QString::fromStdString(NamedUrl(80))), Abandoned);
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(resolver.Release());
}

TEST(NameResolutionTest, AnAddressInNumbersAsksNoNameService) {
    loopback::LoopbackSite site({Ok("page")});
    StuckResolver resolver;
    QueryClientOptions options = QuickOptions(site.BaseUrl());
    options.connectTimeout = 5s;
    options.requestTimeout = 5s;
    options.resolve = resolver.Function();
    QueryClient client(options);
    EXPECT_EQ(client.Get(Url(site)), u"page"_s);
}

TEST(NameResolutionTest, AFailedLookupIsANetworkFailure) {
    QueryClientOptions options = QuickOptions(NamedUrl(80));
    options.resolve = [](const std::string&) {
        return ResolvedHost{boost::asio::error::host_not_found, {}};
    };
    QueryClient client(options);
    ExpectFailure([&] { client.Get(QString::fromStdString(NamedUrl(80))); },
                  QueryErrorKind::Network);
}

} // namespace
} // namespace xjt
