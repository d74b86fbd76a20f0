#pragma once

#include "console/BatchOptions.h"
#include "console/BatchRun.h"
#include "console/ExitStatus.h"
#include "tests/support/SitePages.h"
#include "tools/loopback/LoopbackSite.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace xjt::batch::test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline const QString kServiceBase = QStringLiteral("http://service.test/");
inline const QByteArray kBom = "\xEF\xBB\xBF";

using xjt::test::DeviceRowsPage;
using xjt::test::GbkPage;
using xjt::test::TokenPage;

// The demo lookup site on loopback, recording when each request came; `override`, when it
// gives a reply, answers the request with the given number (from 0) in the demo's place.
class TestSite {
public:
    using Override =
        std::function<std::optional<loopback::Reply>(const loopback::Request&, int number)>;
    explicit TestSite(Override override = {});

    QString Base() const { return QString::fromStdString(site_->BaseUrl()); }
    std::vector<loopback::Request> Requests() const { return site_->Requests(); }
    std::vector<std::string> Targets() const;
    std::vector<Clock::time_point> Times() const;
    // True once every connection the site accepted has been closed, by either side.
    bool WaitUntilAllClosed(std::chrono::milliseconds limit) const {
        return site_->WaitUntilAllClosed(limit);
    }
    // The requests byte for byte, with the site's own address (its port differs from one site
    // to the next) put as SITE.
    std::vector<std::string> RawRequestsWithSiteAsSite() const;

private:
    struct Log {
        std::mutex mutex;
        std::vector<Clock::time_point> times;
    };
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    std::unique_ptr<loopback::LoopbackSite> site_;
};

struct RunResult {
    int status = -1;
    QString messages; // what went to standard error
    QByteArray out;   // what went to standard output
};

class BatchTest : public testing::Test {
protected:
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    QString Path(const QString& name) const { return dir.filePath(name); }
    static QByteArray ReadFile(const QString& path);

    // No pause, the site under test, the output in a file when `output` is given.
    console::BatchOptions Options(const QString& input, const QString& output = {}) const;
    RunResult Run(console::BatchOptions options, const std::atomic<bool>& stop);
    RunResult Run(console::BatchOptions options) { return Run(std::move(options), neverStop); }

    QTemporaryDir dir;
    std::unique_ptr<TestSite> site;
    std::atomic<bool> neverStop{false};
};

} // namespace xjt::batch::test
