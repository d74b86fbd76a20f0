#include "NetTestSupport.h"

#include "HostResolver.h"
#include "QueryClient.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>
#endif

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Names, not addresses in numbers on any system, so that they go to the name service given;
// they name nothing beyond this machine.
const std::string kName = "localhost";
const std::string kStuckName = "stuck.test";

std::string NamedUrl(const std::string& name, std::uint16_t port) {
    return "http://" + name + ":" + std::to_string(port) + "/";
}

// A name service that answers nothing until the test lets it go, then the loopback address. Its
// threads share only this state, so one that is still waiting when its client is gone touches
// nothing freed.
class StuckResolver {
public:
    ~StuckResolver() { Release(); }

    ResolveFunction Function() const {
        return [state = state_](const std::string&) {
            std::unique_lock lock(state->mutex);
            ++state->asked;
            ++state->waiting;
            state->changed.wait(lock, [&] { return state->released; });
            --state->waiting;
            state->changed.notify_all();
            return ResolvedHost{{}, boost::asio::ip::address_v4::loopback()};
        };
    }

    // How many questions it was asked, answered or not.
    int Asked() const {
        std::lock_guard lock(state_->mutex);
        return state_->asked;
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
        int asked = 0;
        int waiting = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

ResolvedHost AnswerLoopback(const std::string&) {
    return {{}, boost::asio::ip::address_v4::loopback()};
}

// The threads of this process, as the system counts them; none where it cannot tell.
std::optional<std::size_t> ThreadCount() {
    std::size_t count = 0;
#ifdef _WIN32
    const std::unique_ptr<void, decltype(&CloseHandle)> snapshot(
        CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0), &CloseHandle);
    if (snapshot.get() == INVALID_HANDLE_VALUE)
        return std::nullopt;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (bool more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
#else
    std::error_code error;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
         !error && task != end; task.increment(error))
        ++count;
    if (error)
        return std::nullopt;
#endif
    return count;
}

// How a request ended, and how long it took.
struct Failure {
    QueryErrorKind kind;
    Clock::duration spent;
};

std::optional<Failure> FailureOf(const QueryClientOptions& options, const std::string& url) {
    QueryClient client(options);
    const auto start = Clock::now();
    try {
        client.Get(QString::fromStdString(url));
    } catch (const QueryError& error) {
        return Failure{error.Kind(), Clock::now() - start};
    }
    return std::nullopt;
}

// The client gives up at the name's own time-out, long before the connect time-out and the
// request's deadline.
TEST(NameResolutionTest, AStuckNameFailsAsAConnectTimeOut) {
    StuckResolver resolver;
    QueryClientOptions options = test::QuickOptions(NamedUrl(kName, 80));
    options.resolveTimeout = 500ms;
    options.connectTimeout = 20s;
    options.requestTimeout = 20s;
    options.resolver = HostResolver(resolver.Function());
    int calls = 0;
    options.whileWaiting = [&calls] { ++calls; };

    const std::optional<Failure> failure = FailureOf(options, NamedUrl(kName, 80));
    ASSERT_TRUE(failure) << "the request did not fail";
    EXPECT_EQ(failure->kind, QueryErrorKind::ConnectTimeOut);
    EXPECT_GE(failure->spent, options.resolveTimeout);
    EXPECT_LT(failure->spent, 10s);
    // The window went on painting while the name was awaited: some 25 at 20 ms.
    EXPECT_GE(calls, 5);
    EXPECT_TRUE(resolver.Release());
}

// As a batch of many identifiers meets a name server that never answers: every lookup awaits the
// one question still out for the name, and each gives up at its own time-out.
TEST(NameResolutionTest, LookupsOfAStuckNameShareOneThread) {
    constexpr int kWorkers = 5;
    constexpr int kLookupsEach = 100;
    const std::optional<std::size_t> threadsBefore = ThreadCount();
    StuckResolver resolver;
    QueryClientOptions options = test::QuickOptions(NamedUrl(kName, 80));
    options.resolveTimeout = 10ms;
    options.resolver = HostResolver(resolver.Function());

    std::vector<std::vector<std::optional<Failure>>> failures(kWorkers);
    {
        std::vector<std::jthread> workers;
        for (auto& own : failures)
            workers.emplace_back([&options, &own] {
                for (int i = 0; i < kLookupsEach; ++i)
                    own.push_back(FailureOf(options, NamedUrl(kName, 80)));
            });
    }

    for (const auto& own : failures) {
        for (const std::optional<Failure>& failure : own) {
            ASSERT_TRUE(failure) << "a request did not fail";
            EXPECT_EQ(failure->kind, QueryErrorKind::ConnectTimeOut);
            EXPECT_GE(failure->spent, options.resolveTimeout);
            EXPECT_LT(failure->spent, 5s);
        }
    }
    EXPECT_EQ(resolver.Asked(), 1);
    const std::optional<std::size_t> threadsAfter = ThreadCount();
#ifdef __linux__
    ASSERT_TRUE(threadsBefore && threadsAfter);
#endif
    if (threadsBefore && threadsAfter) {
        EXPECT_LE(*threadsAfter, *threadsBefore + 2) << "of " << kWorkers * kLookupsEach;
    }
    EXPECT_TRUE(resolver.Release());
}

// Past the cap a lookup of another name fails at once, as a network failure, and starts no thread.
TEST(NameResolutionTest, PastTheCapANewNameFailsAtOnce) {
    const std::optional<std::size_t> threadsBefore = ThreadCount();
    StuckResolver resolver;
    QueryClientOptions options = test::QuickOptions(NamedUrl(kName, 80));
    options.resolver = HostResolver(resolver.Function());

    options.resolveTimeout = 10ms;
    for (std::size_t i = 0; i < kMaxUnansweredNames; ++i) {
        const auto failure =
            FailureOf(options, NamedUrl("stuck" + std::to_string(i) + ".test", 80));
        ASSERT_TRUE(failure) << "the request did not fail";
        EXPECT_EQ(failure->kind, QueryErrorKind::ConnectTimeOut) << i;
    }
    options.resolveTimeout = 30s;
    for (int i = 0; i < 20; ++i) {
        const auto failure = FailureOf(options, NamedUrl("next" + std::to_string(i) + ".test", 80));
        ASSERT_TRUE(failure) << "the request did not fail";
        EXPECT_EQ(failure->kind, QueryErrorKind::Network) << i;
        EXPECT_LT(failure->spent, 5s) << i;
    }

    EXPECT_EQ(resolver.Asked(), static_cast<int>(kMaxUnansweredNames));
    const std::optional<std::size_t> threadsAfter = ThreadCount();
    if (threadsBefore && threadsAfter) {
        EXPECT_LE(*threadsAfter, *threadsBefore + kMaxUnansweredNames + 1);
    }
    EXPECT_TRUE(resolver.Release());
}

// A name service that never answers one name holds up no lookup of another.
TEST(NameResolutionTest, AStuckNameHoldsUpNoOtherName) {
    StuckResolver stuck;
    const ResolveFunction stuckOnOne = [ask = stuck.Function()](const std::string& host) {
        return host == kStuckName ? ask(host) : AnswerLoopback(host);
    };
    loopback::LoopbackSite site({test::Ok("page")});
    QueryClientOptions options = test::QuickOptions(NamedUrl(kName, site.Port()));
    options.resolveTimeout = 200ms;
    options.resolver = HostResolver(stuckOnOne);
    const auto failure = FailureOf(options, NamedUrl(kStuckName, site.Port()));
    ASSERT_TRUE(failure) << "the request did not fail";
    EXPECT_EQ(failure->kind, QueryErrorKind::ConnectTimeOut);

    options.connectTimeout = 5s;
    options.requestTimeout = 5s;
    QueryClient next(options);
    EXPECT_EQ(next.Get(QString::fromStdString(NamedUrl(kName, site.Port()))), u"page"_s);
    EXPECT_TRUE(stuck.Release());
}

// An answer that comes after one lookup gave up serves the lookup that awaits it then; the next
// lookup asks again.
TEST(NameResolutionTest, ALateAnswerServesWhoAwaitsItAndIsNotKept) {
    StuckResolver resolver;
    loopback::LoopbackSite site({test::Ok("one"), test::Ok("two")});
    const std::string url = NamedUrl(kName, site.Port());
    QueryClientOptions options = test::QuickOptions(url);
    options.resolveTimeout = 50ms;
    options.resolver = HostResolver(resolver.Function());
    const auto failure = FailureOf(options, url);
    ASSERT_TRUE(failure) << "the request did not fail";
    EXPECT_EQ(failure->kind, QueryErrorKind::ConnectTimeOut);

    options.resolveTimeout = 5s;
    options.connectTimeout = 5s;
    options.requestTimeout = 5s;
    options.whileWaiting = [&resolver] { resolver.Release(0ms); };
    QueryClient client(options);
    EXPECT_EQ(client.Get(QString::fromStdString(url)), u"one"_s);
    EXPECT_EQ(resolver.Asked(), 1);

    QueryClient next(options);
    EXPECT_EQ(next.Get(QString::fromStdString(url)), u"two"_s);
    EXPECT_EQ(resolver.Asked(), 2);
}

// A name that answers after most of the connect time-out still leaves the connection all of it.
class LateAnswerTest : public testing::Test {
protected:
    LateAnswerTest() {
        options_.resolveTimeout = 5s;
        options_.connectTimeout = 300ms;
        options_.requestTimeout = 20s;
        options_.resolver = HostResolver(resolver_.Function());
        options_.whileWaiting = [this] {
            if (!answeredAt_ && Clock::now() >= start_ + kAnswerAfter) {
                answeredAt_ = Clock::now();
                resolver_.Release(0ms);
            }
        };
    }

    static constexpr auto kAnswerAfter = 600ms; // past the connect time-out
    StuckResolver resolver_;
    QueryClientOptions options_ = test::QuickOptions(NamedUrl(kName, 80));
    const Clock::time_point start_ = Clock::now();
    std::optional<Clock::time_point> answeredAt_;
};

TEST_F(LateAnswerTest, ConnectsToASiteThatAnswers) {
    loopback::LoopbackSite site({test::Ok("page")});
    QueryClient client(options_);
    EXPECT_EQ(client.Get(QString::fromStdString(NamedUrl(kName, site.Port()))), u"page"_s);
    EXPECT_TRUE(answeredAt_);
}

TEST_F(LateAnswerTest, AwaitsAStalledListenerForTheWholeConnectTimeOut) {
    loopback::StalledListener listener;
    const auto failure = FailureOf(options_, NamedUrl(kName, listener.Port()));
    const auto end = Clock::now();
    ASSERT_TRUE(failure) << "the request did not fail";
    EXPECT_EQ(failure->kind, QueryErrorKind::ConnectTimeOut);
    ASSERT_TRUE(answeredAt_) << "failed before the name was answered";
    EXPECT_GE(end - *answeredAt_, options_.connectTimeout);
    EXPECT_LT(failure->spent, 10s);
}

TEST(NameResolutionTest, ThrowingWhileWaitingEndsTheWaitForANameAtOnce) {
    StuckResolver resolver;
    QueryClientOptions options = test::QuickOptions(NamedUrl(kName, 80));
    options.resolveTimeout = 20s;
    options.resolver = HostResolver(resolver.Function());
    int calls = 0;
    options.whileWaiting = [&calls] {
        ++calls;
        throw test::Abandoned();
    };
    QueryClient client(options);

    const auto start = Clock::now();
    EXPECT_THROW(client.Get(QString::fromStdString(NamedUrl(kName, 80))), test::Abandoned);
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(resolver.Release());
}

TEST(NameResolutionTest, AnAddressInNumbersAsksNoNameService) {
    loopback::LoopbackSite site({test::Ok("page")});
    StuckResolver resolver;
    QueryClientOptions options = test::QuickOptions(site.BaseUrl());
    options.connectTimeout = 5s;
    options.requestTimeout = 5s;
    options.resolver = HostResolver(resolver.Function());
    QueryClient client(options);
    EXPECT_EQ(client.Get(test::Url(site)), u"page"_s);
    EXPECT_EQ(resolver.Asked(), 0);
}

TEST(NameResolutionTest, AFailedLookupIsANetworkFailure) {
    QueryClientOptions options = test::QuickOptions(NamedUrl(kName, 80));
    options.resolver = HostResolver([](const std::string&) {
        return ResolvedHost{boost::asio::error::host_not_found, {}};
    });
    const auto failure = FailureOf(options, NamedUrl(kName, 80));
    ASSERT_TRUE(failure) << "the request did not fail";
    EXPECT_EQ(failure->kind, QueryErrorKind::Network);
}

// Threads still awaiting the name service, or answering while the process ends, neither hold up
// its end nor crash it.
TEST(NameResolutionDeathTest, TheProcessEndsWhileNamesAreUnanswered) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef __SANITIZE_ADDRESS__
    // GoogleTest's library is not instrumented, so that in a death test's child its own vectors
    // look overflowed to AddressSanitizer when exit() destroys them; the child checks no vector.
    const char* given = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS",
           (std::string(given ? given : "") + ":detect_container_overflow=0").c_str(), 1);
#endif
    EXPECT_EXIT(
        {
            // Let go as the process ends.
            static StuckResolver lateAtExit;
            StuckResolver neverAnswers;
            QueryClientOptions options = test::QuickOptions(NamedUrl(kName, 80));
            options.resolveTimeout = 10ms;
            for (const auto* resolver : {&lateAtExit, &neverAnswers}) {
                options.resolver = HostResolver(resolver->Function());
                for (const std::string& name : {kName, kStuckName})
                    FailureOf(options, NamedUrl(name, 80));
            }
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

} // namespace
} // namespace xjt
