// The program itself, started as a user starts it: its exit statuses, --help, standard input
// and output, and Ctrl+C in the middle of a lookup.
#include "BatchFixture.h"
#include "ExitStatus.h"

#include <QProcess>
#include <QTest>

#ifndef _WIN32
#include <csignal>
#endif

namespace xjt::batch::test {
namespace {

constexpr int kProcessLimitMs = 60000;

// The build names the program it made.
const QString kProgramPath = QStringLiteral(XJT_BATCH_PROGRAM);

struct Finished {
    int status = -1;
    QByteArray out;
    QString err;
};

class Program : public BatchTest {
protected:
    void Start(const QStringList& arguments, const QByteArray& input = {}) {
        process.setProgram(kProgramPath);
        process.setArguments(arguments);
        process.start();
        ASSERT_TRUE(process.waitForStarted(kProcessLimitMs)) << process.errorString().toStdString();
        process.write(input);
        process.closeWriteChannel();
    }

    Finished Wait() {
        EXPECT_TRUE(process.waitForFinished(kProcessLimitMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    Finished RunProgram(const QStringList& arguments, const QByteArray& input = {}) {
        Start(arguments, input);
        return Wait();
    }

    QProcess process;
};

TEST_F(Program, HelpListsEveryOptionWithAnExample) {
    const Finished help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.status, kAllAnswered);
    const QString text = QString::fromUtf8(help.out);
    for (const char* option : {"--column", "--kind", "--pause", "--skip-invalid", "--output",
                               "--format", "--resume", "--quiet", "--site", "--help", "--version"})
        EXPECT_TRUE(text.contains(QLatin1StringView(option))) << option;
    EXPECT_TRUE(text.contains(QStringLiteral("例子:\n  xunjitong-batch ")));

    const Finished version = RunProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.status, kAllAnswered);
    EXPECT_TRUE(version.out.startsWith("xunjitong-batch 1."));
}

TEST_F(Program, RefusesABadCommandLineWithStatusTwo) {
    const QStringList cases[] = {
        {QStringLiteral("--site"), QStringLiteral("ftp://127.0.0.1/")},
        {QStringLiteral("--site"), QStringLiteral("http://127.0.0.1:18620")},
        {QStringLiteral("--site"), QStringLiteral("http://127.0.0.1/lookup/")},
        {QStringLiteral("--kind"), QStringLiteral("phone")},
        {QStringLiteral("--format"), QStringLiteral("xlsx")},
        {QStringLiteral("--pause"), QStringLiteral("-1")},
        {QStringLiteral("--column"), QStringLiteral("0")},
        {QStringLiteral("--resume")},
        {QStringLiteral("--no-such-option")},
        {QStringLiteral("a.txt"), QStringLiteral("b.txt")},
    };
    for (const QStringList& arguments : cases) {
        const Finished finished = RunProgram(arguments);
        EXPECT_EQ(finished.status, kUsageError) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(finished.err.startsWith(QStringLiteral("xunjitong-batch: ")))
            << finished.err.toStdString();
        EXPECT_TRUE(finished.out.isEmpty());
    }
}

TEST_F(Program, ReadsStandardInputAndWritesTheTableToStandardOutput) {
    site = std::make_unique<TestSite>();
    const Finished finished =
        RunProgram({QStringLiteral("--site"), site->Base(), QStringLiteral("--pause"),
                    QStringLiteral("0"), QStringLiteral("-")},
                   "013469002773804\r\n898600F7171271417515\r\n");

    EXPECT_EQ(finished.status, kAllAnswered) << finished.err.toStdString();
    EXPECT_TRUE(finished.out.startsWith(kBom + QStringLiteral("号码,类型,").toUtf8()));
    EXPECT_EQ(finished.out.count("\r\n"), 3);
    EXPECT_EQ(site->Requests().size(), 4u);
    // Not a terminal: a plain line for each lookup.
    EXPECT_TRUE(finished.err.contains(QStringLiteral("[2/2] 898600F7171271417515")));
}

TEST_F(Program, EndsWithStatusOneWhenALookupFailed) {
    site = std::make_unique<TestSite>(
        [](const loopback::Request&, int number) -> std::optional<loopback::Reply> {
            if (number == 0)
                return loopback::Reply{.bytes = {}, .after = loopback::Reply::After::Close};
            return std::nullopt;
        });
    const Finished finished = RunProgram(
        {QStringLiteral("--site"), site->Base(), QStringLiteral("--pause"), QStringLiteral("0"),
         QStringLiteral("--quiet"), QStringLiteral("--output"), Path(QStringLiteral("out.csv")),
         WriteFile(QStringLiteral("list.txt"), "013469002773804\nF2LQ8XJKGRY6\n")});

    EXPECT_EQ(finished.status, kSomeFailed) << finished.err.toStdString();
    EXPECT_TRUE(finished.err.isEmpty()) << finished.err.toStdString();
    EXPECT_EQ(ReadFile(Path(QStringLiteral("out.csv"))).count("\r\n"), 3);
}

TEST_F(Program, AnUnreadableListEndsWithStatusTwoBeforeAnyRequest) {
    site = std::make_unique<TestSite>();
    const Finished finished =
        RunProgram({QStringLiteral("--site"), site->Base(), Path(QStringLiteral("missing.txt"))});
    EXPECT_EQ(finished.status, kUsageError);
    EXPECT_TRUE(finished.err.startsWith(QStringLiteral("无法读取文件")))
        << finished.err.toStdString();
    EXPECT_TRUE(site->Requests().empty());
}

TEST_F(Program, CtrlCDuringALookupKeepsTheFinishedOnesAndEndsWith130) {
#ifdef _WIN32
    GTEST_SKIP() << "a console's Ctrl+C cannot be sent to a child without a console here";
#else
    std::atomic<bool> stalled{false};
    site = std::make_unique<TestSite>(
        [&](const loopback::Request&, int number) -> std::optional<loopback::Reply> {
            if (number != 3)
                return std::nullopt;
            stalled = true; // the second lookup's result page never comes
            return loopback::Reply{.bytes = {}, .delay = 10min};
        });
    const QString out = Path(QStringLiteral("out.csv"));
    Start({QStringLiteral("--site"), site->Base(), QStringLiteral("--pause"), QStringLiteral("0"),
           QStringLiteral("--output"), out,
           WriteFile(QStringLiteral("list.txt"), "013469002773804\nF2LQ8XJKGRY6\n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.load(); }, kProcessLimitMs));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const Finished finished = Wait();

    EXPECT_EQ(finished.status, kInterrupted) << finished.err.toStdString();
    const QByteArray table = ReadFile(out);
    EXPECT_EQ(table.count("\r\n"), 2);
    EXPECT_TRUE(table.contains("\r\n013469002773804,"));
#endif
}

} // namespace
} // namespace xjt::batch::test
