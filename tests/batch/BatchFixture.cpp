/*
 * Gives the batch tests a scripted lookup site and a way to run a batch and collect what it wrote.
 * Each request is timed and numbered, then offered to the test's override, and goes to the demo
 * site when that gives no reply. The run's messages and output land in a RunResult instead of the
 * process's own streams.
 */
#include "BatchFixture.h"

#include "tools/demosite/DemoSite.h"

#include <QFile>

namespace xjt::batch::test {

TestSite::TestSite(Override override) {
    auto demo = std::make_shared<demo::DemoSite>();
    auto count = std::make_shared<std::atomic<int>>(0);
    // The handler holds shared pointers by value, so the demo, the counter and the log live as
    // long as it does.
    site_ = std::make_unique<loopback::LoopbackSite>(
        [demo, count, log = log_, override](const loopback::Request& request) {
            {
                // Times() takes the same mutex. The lock ends before the override runs, so a slow
                // override does not block it.
                const std::lock_guard lock(log->mutex);
                log->times.push_back(Clock::now());
            }
            const int number = (*count)++;
            if (override) {
                if (std::optional<loopback::Reply> reply = override(request, number))
                    return *reply;
            }
            loopback::Reply reply;
            reply.bytes = demo->Reply(QByteArray::fromStdString(request.Raw())).toStdString();
            return reply;
        });
}

std::vector<std::string> TestSite::RawRequestsWithSiteAsSite() const {
    const std::string address = Base().mid(7).chopped(1).toStdString();
    std::vector<std::string> requests;
    for (const loopback::Request& request : Requests()) {
        std::string raw = request.Raw();
        // Ends because "SITE" never contains the address, so each round leaves one occurrence
        // fewer.
        for (std::size_t at; (at = raw.find(address)) != std::string::npos;)
            raw.replace(at, address.size(), "SITE");
        requests.push_back(raw);
    }
    return requests;
}

std::vector<std::string> TestSite::Targets() const {
    std::vector<std::string> targets;
    for (const loopback::Request& request : Requests())
        targets.push_back(request.Target());
    return targets;
}

std::vector<Clock::time_point> TestSite::Times() const {
    const std::lock_guard lock(log_->mutex);
    return log_->times;
}

QString BatchTest::WriteFile(const QString& name, const QByteArray& bytes) const {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

QByteArray BatchTest::ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

console::BatchOptions BatchTest::Options(const QString& input, const QString& output) const {
    console::BatchOptions options;
    options.inputPath = input;
    options.outputPath = output;
    options.pause = 0ms;
    // A test that needs requests answered must set `site` before it asks for the options, as the
    // address is copied here.
    options.queryBaseUrl = site ? site->Base() : QStringLiteral("http://127.0.0.1:9/");
    options.serviceBaseUrl = kServiceBase;
    return options;
}

RunResult BatchTest::Run(console::BatchOptions options, const std::atomic<bool>& stop) {
    RunResult result;
    // Both callbacks write into the local `result` by reference, so the console must not be used
    // after Run returns.
    const console::BatchConsole console{[&](const QString& text) { result.messages += text; },
                                        [&](const QByteArray& bytes) {
                                            result.out += bytes;
                                            return QString();
                                        },
                                        console::Progress::Mode::Lines};
    result.status = RunBatch(std::move(options), console, stop);
    return result;
}

} // namespace xjt::batch::test
