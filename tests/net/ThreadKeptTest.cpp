#include "tests/support/NetTestSupport.h"

#include "net/QueryClient.h"
#include "net/ThreadKept.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace xjt {
namespace {

using namespace Qt::Literals::StringLiterals;
using loopback::LoopbackSite;

// What a thread's requests keep belongs to its owner: threads lent it one after another (as a
// lookup worker's thread, which ends with the worker) share the network loop and the decoders, end
// without taking them along, and the owner ends them on its own thread afterwards.
TEST(ThreadKeptTest, ThreadsLentWhatTheirOwnerKeepsEndOneAfterAnother) {
    constexpr int kThreads = 4;
    const std::string gbk = "\xB2\xE9\xD1\xAF"; // 查询
    std::vector<loopback::Reply> replies;
    for (int i = 0; i < 2 * kThreads; ++i)
        replies.push_back(test::Ok(gbk + std::to_string(i), "text/html; charset=GBK"));
    LoopbackSite site(replies);
    {
        ThreadKept kept;
        for (int i = 0; i < kThreads; ++i) {
            QString text;
            std::string failure;
            std::thread([&] {
                const ThreadKept::Lend lent(kept);
                try {
                    QueryClient client(test::QuickOptions(site.BaseUrl()));
                    text = client.Get(test::Url(site));
                    text += client.Get(test::Url(site));
                } catch (const std::exception& error) {
                    failure = error.what();
                }
            }).join();
            EXPECT_EQ(failure, "");
            EXPECT_EQ(text, u"查询%1查询%2"_s.arg(2 * i).arg(2 * i + 1));
        }
        EXPECT_EQ(ThreadKept::Here(), nullptr);
    }
    EXPECT_EQ(site.Requests().size(), 2u * kThreads);
}

} // namespace
} // namespace xjt
