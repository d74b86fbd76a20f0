// The program itself, started as a user starts it: its exit statuses, --help, standard input
// and output, and Ctrl+C in the middle of a lookup.
#include "BatchFixture.h"
#include "console/ExitStatus.h"

#include <QProcess>
#include <QTest>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

namespace xjt::batch::test {
namespace {

// A ceiling, not a pause: each wait returns as soon as its event comes, so a passing run is not
// slowed. It bounds the start, the end and the polling waits alike, 60000 ms being one minute.
constexpr int kProcessLimitMs = 60000;

// The build names the program it made.
const QString kProgramPath = QStringLiteral(XJT_BATCH_PROGRAM);

// Output stays raw bytes, since the tests count CRLF line ends and compare the byte order mark,
// while the error text is decoded from UTF-8 to be matched against Chinese words.
struct Finished {
    int status = -1;
    QByteArray out;
    QString err;
};

class Program : public BatchTest {
protected:
    // Starts the program and hands over its whole standard input at once. The ASSERT leaves only
    // this method when the start fails, so RunProgram still goes on to Wait, whose own
    // expectations then fail too.
    void Start(const QStringList& arguments, const QByteArray& input = {}) {
        process.setProgram(kProgramPath);
        process.setArguments(arguments);
        process.start();
        ASSERT_TRUE(process.waitForStarted(kProcessLimitMs)) << process.errorString().toStdString();
        process.write(input);
        // The end of input must be announced: a program reading its list from standard input would
        // otherwise wait for more until the time limit.
        process.closeWriteChannel();
    }

    Finished Wait() {
        EXPECT_TRUE(process.waitForFinished(kProcessLimitMs));
        // Tells an exit the program chose from death by a signal or a crash. The status tests lean
        // on it: a program ended by SIGPIPE or SIGINT fails here, whatever number exitCode gives.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    Finished RunProgram(const QStringList& arguments, const QByteArray& input = {}) {
        Start(arguments, input);
        return Wait();
    }

    // One process object serves every run of a test, one after the other, and its settings outlast
    // a run: a redirected output or a child modifier stays in force for the next start.
    QProcess process;
};

TEST_F(Program, HelpListsEveryOptionWithAnExample) {
    const Finished help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.status, console::kAllAnswered);
    const QString text = QString::fromUtf8(help.out);
    for (const char* option :
         {"--column", "--kind", "--pause", "--skip-invalid", "--restore-zero", "--output",
          "--format", "--resume", "--quiet", "--site", "--service-site", "--help", "--version"})
        EXPECT_TRUE(text.contains(QLatin1StringView(option))) << option;
    // The heading must be followed directly by an indented command line, so a heading with no
    // example under it does not pass.
    EXPECT_TRUE(text.contains(QStringLiteral("例子:\n  xunjitong-batch ")));

    const Finished version = RunProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.status, console::kAllAnswered);
    EXPECT_TRUE(version.out.startsWith("xunjitong-batch 1."));
}

// Calls the parser in this process, without the fixture or a child. The program's name is put
// first because the parser expects a full argument list, as main receives it.
TEST(CommandLine, RestoringZerosAndAColumnAreTheUsersToAskFor) {
    const auto parse = [](const QStringList& arguments) {
        return console::ParseCommandLine(QStringList{QStringLiteral("xunjitong-batch")} + arguments,
                                         {})
            .options;
    };
    EXPECT_FALSE(parse({}).restoreZeros);
    EXPECT_FALSE(parse({}).columnGiven);
    EXPECT_TRUE(parse({QStringLiteral("--restore-zero")}).restoreZeros);
    const console::BatchOptions column = parse({QStringLiteral("--column"), QStringLiteral("1")});
    // Kept apart from the column number because column 1 can be asked for by name. A run whose
    // column holds no identifiers may move to another one when no column was given, but stops with
    // a usage error when one was.
    EXPECT_TRUE(column.columnGiven);
    EXPECT_EQ(column.column, 1);
}

TEST_F(Program, RefusesABadCommandLineWithStatusTwo) {
    // Each entry breaks one rule of the command line: the second address lacks the final slash,
    // the third has port 0, the fourth an escape that is not hexadecimal, columns count from 1,
    // --resume stands without an output file, and two lists are named at once.
    const QStringList cases[] = {
        {QStringLiteral("--site"), QStringLiteral("ftp://127.0.0.1/")},
        {QStringLiteral("--site"), QStringLiteral("http://127.0.0.1:18620")},
        {QStringLiteral("--site"), QStringLiteral("http://127.0.0.1:0/")},
        {QStringLiteral("--service-site"), QStringLiteral("http://127.0.0.1/a%zz/")},
        {QStringLiteral("--kind"), QStringLiteral("phone")},
        {QStringLiteral("--format"), QStringLiteral("ods")},
        {QStringLiteral("--pause"), QStringLiteral("-1")},
        {QStringLiteral("--column"), QStringLiteral("0")},
        {QStringLiteral("--resume")},
        {QStringLiteral("--no-such-option")},
        {QStringLiteral("a.txt"), QStringLiteral("b.txt")},
    };
    for (const QStringList& arguments : cases) {
        const Finished finished = RunProgram(arguments);
        EXPECT_EQ(finished.status, console::kUsageError) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(finished.err.startsWith(QStringLiteral("xunjitong-batch: ")))
            << finished.err.toStdString();
        // Complaints go to standard error alone, so a program reading the table from a pipe is not
        // handed an error message as data.
        EXPECT_TRUE(finished.out.isEmpty());
    }
}

TEST_F(Program, SaysWhatIsWrongWithTheCommandLineInChinese) {
    const struct {
        QStringList arguments;
        QString error;
    } cases[] = {
        {{QStringLiteral("--bogus")}, QStringLiteral("没有 --bogus 这个选项")},
        {{QStringLiteral("-x")}, QStringLiteral("没有 -x 这个选项")},
        {{QStringLiteral("--column")}, QStringLiteral("选项 --column 后面要跟一个值")},
        {{QStringLiteral("--resume=yes")}, QStringLiteral("选项 --resume 不带值")},
    };
    for (const auto& c : cases) {
        const Finished finished = RunProgram(c.arguments);
        EXPECT_EQ(finished.status, console::kUsageError);
        // Compared whole, not searched: two lines and nothing else. For --bogus the text is
        // "xunjitong-batch: 没有 --bogus 这个选项", then the line pointing to --help, so an English
        // message from the option parser slipping in beside it would fail the test.
        EXPECT_EQ(finished.err,
                  QStringLiteral("xunjitong-batch: %1\n用 --help 查看用法\n").arg(c.error));
    }
}

#ifndef _WIN32
TEST_F(Program, AFullDiskOnStandardOutputEndsWithStatusTwoAndSaysSo) {
    for (const char* format : {"csv", "jsonl"}) {
        site = std::make_unique<TestSite>();
        // On Linux each write to /dev/full fails with "no space left on device", which gives a
        // full disk without filling one. Both formats are tried, so that each way of writing the
        // table has to notice the failure.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        const Finished finished =
            RunProgram({QStringLiteral("--site"), site->Base(), QStringLiteral("--pause"),
                        QStringLiteral("0"), QStringLiteral("--format"), QLatin1StringView(format),
                        WriteFile(QStringLiteral("list.txt"), "013469002773804\n")});
        EXPECT_EQ(finished.status, console::kUsageError) << format;
        EXPECT_TRUE(finished.err.contains(QStringLiteral("无法写入标准输出：磁盘已满")))
            << finished.err.toStdString();
    }
}
#endif

#ifndef _WIN32
// The program reading the table goes (`| head -1` once it has its line): a write error like any
// other, said on standard error with status 2, never the end of the program by SIGPIPE.
TEST_F(Program, AClosedPipeOnStandardOutputEndsWithStatusTwoAndSaysSo) {
    site = std::make_unique<TestSite>();
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]); // the reader has gone before the first line comes
    const int writer = ends[1];
    // Runs in the child between fork and exec, after QProcess has set up the standard channels, so
    // this dup2 has the last word and standard output becomes the pipe without a reader. The
    // descriptor is captured by value and stays open here until the run is over.
    process.setChildProcessModifier([writer] { ::dup2(writer, STDOUT_FILENO); });
    const Finished finished =
        RunProgram({QStringLiteral("--site"), site->Base(), QStringLiteral("--pause"),
                    QStringLiteral("0"), QStringLiteral("--format"), QStringLiteral("jsonl"),
                    WriteFile(QStringLiteral("list.txt"), "013469002773804\n359000000000002\n")});
    ::close(writer);
    EXPECT_EQ(finished.status, console::kUsageError);
    EXPECT_TRUE(finished.err.contains(QStringLiteral("无法写入标准输出：接收输出的程序已经退出")))
        << finished.err.toStdString();
}
#endif

#ifndef _WIN32
// Standard input a terminal (no FILE, a double-clicked program): it says what it waits for. The
// terminal is script(1)'s; once the words are there, Ctrl+D ends the empty list.
TEST_F(Program, SaysWhatItExpectsWhenStandardInputIsATerminal) {
    process.setProgram(QStringLiteral("script"));
    // With -c script runs the command on a terminal of its own, with -e it passes on the command's
    // exit status, which Wait then sees as its own, and with -q it adds no banner. /dev/null takes
    // the typescript.
    process.setArguments({QStringLiteral("-qec"),
                          kProgramPath + QStringLiteral(" --site http://127.0.0.1:9/"),
                          QStringLiteral("/dev/null")});
    process.start();
    ASSERT_TRUE(process.waitForStarted(kProcessLimitMs));
    // Output arrives in pieces, so the pieces are gathered and the whole is searched each time. On
    // a terminal the program's two output streams come mixed, and script passes them on as its
    // standard output.
    QString shown;
    const QString expected = QStringLiteral("要一个号码清单：请在命令行给出清单文件");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            shown += QString::fromUtf8(process.readAll());
            return shown.contains(expected);
        },
        kProcessLimitMs))
        << shown.toStdString();
    process.write("\x04");
    const Finished finished = Wait();
    EXPECT_EQ(finished.status, console::kUsageError);
    // The two parts are joined because the polling loop above has already taken some of the output
    // out of the process.
    EXPECT_TRUE(
        (shown + QString::fromUtf8(finished.out)).contains(QStringLiteral("没有可查询的号码")));
}
#endif

TEST_F(Program, ReadsStandardInputAndWritesTheTableToStandardOutput) {
    site = std::make_unique<TestSite>();
    const Finished finished =
        RunProgram({QStringLiteral("--site"), site->Base(), QStringLiteral("--pause"),
                    QStringLiteral("0"), QStringLiteral("-")},
                   "013469002773804\r\n898600F7171271417515\r\n");

    EXPECT_EQ(finished.status, console::kAllAnswered) << finished.err.toStdString();
    EXPECT_TRUE(finished.out.startsWith(kBom + QStringLiteral("号码,类型,").toUtf8()));
    // Three line ends are the header and one row for each of the two identifiers.
    EXPECT_EQ(finished.out.count("\r\n"), 3);
    // A lookup takes two requests, so two identifiers make four.
    EXPECT_EQ(site->Requests().size(), 4u);
    // Not a terminal: a plain line for each lookup.
    EXPECT_TRUE(finished.err.contains(QStringLiteral("[2/2] 898600F7171271417515")));
}

TEST_F(Program, EndsWithStatusOneWhenALookupFailed) {
    site = std::make_unique<TestSite>(
        [](const loopback::Request&, int number) -> std::optional<loopback::Reply> {
            // Breaks the connection on the very first request without sending a byte, which fails
            // the first lookup. Later requests get the site's usual answer, so the second lookup
            // succeeds and the run is a mixed one.
            if (number == 0)
                return loopback::Reply{.bytes = {}, .after = loopback::Reply::After::Close};
            return std::nullopt;
        });
    const Finished finished = RunProgram(
        {QStringLiteral("--site"), site->Base(), QStringLiteral("--pause"), QStringLiteral("0"),
         QStringLiteral("--quiet"), QStringLiteral("--output"), Path(QStringLiteral("out.csv")),
         WriteFile(QStringLiteral("list.txt"), "013469002773804\nF2LQ8XJKGRY6\n")});

    EXPECT_EQ(finished.status, console::kSomeFailed) << finished.err.toStdString();
    // With --quiet even a failed lookup leaves standard error empty; the exit status and the table
    // tell of it.
    EXPECT_TRUE(finished.err.isEmpty()) << finished.err.toStdString();
    // Header plus two rows: the failed lookup has its row as well.
    EXPECT_EQ(ReadFile(Path(QStringLiteral("out.csv"))).count("\r\n"), 3);
}

TEST_F(Program, AnUnreadableListEndsWithStatusTwoBeforeAnyRequest) {
    site = std::make_unique<TestSite>();
    // The path is named but no file is written there, so opening the list fails. The site is
    // running all the same, so that an early request would be counted.
    const Finished finished =
        RunProgram({QStringLiteral("--site"), site->Base(), Path(QStringLiteral("missing.txt"))});
    EXPECT_EQ(finished.status, console::kUsageError);
    EXPECT_TRUE(finished.err.startsWith(QStringLiteral("无法读取文件")))
        << finished.err.toStdString();
    // The system's reason in Chinese, not its English ("No such file or directory").
    EXPECT_TRUE(finished.err.contains(QStringLiteral("不存在"))) << finished.err.toStdString();
    EXPECT_FALSE(finished.err.contains(QStringLiteral("No such"), Qt::CaseInsensitive));
    EXPECT_FALSE(finished.err.contains(QStringLiteral("cannot find"), Qt::CaseInsensitive));
    EXPECT_TRUE(site->Requests().empty());
}

TEST_F(Program, CtrlCDuringALookupKeepsTheFinishedOnesAndEndsWith130) {
#ifdef _WIN32
    GTEST_SKIP() << "a console's Ctrl+C cannot be sent to a child without a console here";
#else
    // Set in the site's handler and polled by the test; atomic, so the two may run on different
    // threads.
    std::atomic<bool> stalled{false};
    site = std::make_unique<TestSite>(
        [&](const loopback::Request&, int number) -> std::optional<loopback::Reply> {
            // Requests count from 0 and go two to a lookup: 0 and 1 are the first identifier's, 2
            // and 3 the second's. Stalling number 3 therefore leaves one lookup finished and one
            // halfway. The delay of ten minutes outlasts the one-minute limits here, so no late
            // reply can end the run.
            if (number != 3)
                return std::nullopt;
            stalled = true; // the second lookup's result page never comes
            return loopback::Reply{.bytes = {}, .delay = 10min};
        });
    const QString out = Path(QStringLiteral("out.csv"));
    Start({QStringLiteral("--site"), site->Base(), QStringLiteral("--pause"), QStringLiteral("0"),
           QStringLiteral("--output"), out,
           WriteFile(QStringLiteral("list.txt"), "013469002773804\nF2LQ8XJKGRY6\n")});
    // The signal has to wait for this point: sent earlier, it could arrive before the first lookup
    // is done, and the table would lack the row checked below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.load(); }, kProcessLimitMs));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const Finished finished = Wait();

    EXPECT_EQ(finished.status, console::kInterrupted) << finished.err.toStdString();
    const QByteArray table = ReadFile(out);
    // The header and the finished lookup; the interrupted one leaves no row, not even a partial
    // one. The search below starts with a line end to make sure the number opens a row.
    EXPECT_EQ(table.count("\r\n"), 2);
    EXPECT_TRUE(table.contains("\r\n013469002773804,"));
#endif
}

} // namespace
} // namespace xjt::batch::test
