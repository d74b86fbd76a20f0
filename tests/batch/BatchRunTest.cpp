/*
 * Runs whole batches against a loopback site and compares the exit status, the requests, the
 * messages and the written table. A lookup that goes through takes two requests, a token page and
 * then the result, so with numbers counted from 0 the even ones ask for tokens and the odd ones
 * for results. The scripted sites choose their replies by these numbers, which shift as soon as a
 * lookup fails at its token. Each test creates its site before calling Options, which copies the
 * site's address.
 */
#include "BatchFixture.h"
#include "console/ExitStatus.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringEncoder>

namespace xjt::batch::test {
namespace {

const QString kModelLine = QStringLiteral("型号");

// The whole file as the CSV writer should leave it: the byte order mark, then every line with CR
// LF after it, the last one too.
QByteArray Table(const QList<QByteArray>& lines) {
    return kBom + lines.join("\r\n") + "\r\n";
}

QByteArray Utf8(const QString& text) {
    return text.toUtf8();
}

// Three device lookups on a scripted site: rows, rows that bring a new column, the
// replaced-product notice with its offer.
TestSite::Override ThreeScriptedLookups() {
    // Requests 1, 3 and 5 are the result pages of the three lookups. The even numbers fall to the
    // default and get the tokens t0, t2 and t4.
    return [](const loopback::Request&, int number) -> std::optional<loopback::Reply> {
        switch (number) {
        case 1:
            return DeviceRowsPage({{QStringLiteral("型号"), QStringLiteral("iPhone, 6s")},
                                   {QStringLiteral("备注"), QStringLiteral("=1+2")}});
        case 3:
            return DeviceRowsPage({{QStringLiteral("备注"), QStringLiteral("he said \"hi\"")},
                                   {QStringLiteral("颜色"), QStringLiteral("-红")}});
        case 5:
            return GbkPage(
                QStringLiteral("<p>很抱歉，这是已更换产品的序列号，建议去官网继续查询！</p>"));
        default:
            return TokenPage(QStringLiteral("t") + QString::number(number));
        }
    };
}

const QByteArray kThreeIdentifiers = "013469002773804\n490154203237518\n359000000000002\n";
// Five fixed columns come first, then one for each label met. The comma in "iPhone, 6s" forces
// quotes, and "=1+2" gets an apostrophe so that a spreadsheet shows it as text instead of
// computing it.
const QByteArray kRow1 =
    Utf8(QStringLiteral("013469002773804,设备,正确,查到记录,,\"iPhone, 6s\",'=1+2"));
// This page has no model row, so that column stays empty. Quotes inside a value are doubled, and
// "-红" gets the apostrophe for its leading minus.
const QByteArray kRow2 =
    Utf8(QStringLiteral("490154203237518,设备,正确,查到记录,,,\"he said \"\"hi\"\"\",'-红"));
// A notice brings no rows: the three label columns after the offer's address are empty. The commas
// in the sentence are full-width ones, so the field needs no quotes.
const QByteArray kRow3 = Utf8(QStringLiteral(
    "359000000000002,设备,错误,很抱歉，手机已被拿到售后维修并更换主板，建议查询维修更换主板的具体"
    "情况。,http://service.test/url.asp?buy=repair,,,"));

using BatchRun = BatchTest;

TEST_F(BatchRun, LooksUpEachIdentifierAsTheWindowDoesInOrderWithThePauseBetween) {
    site = std::make_unique<TestSite>();
    console::BatchOptions options = Options(
        WriteFile(QStringLiteral("list.txt"),
                  "013469002773804\n898600F7171271417515\n359000000000001\n359000000000005\n"),
        Path(QStringLiteral("out.csv")));
    options.pause = 300ms;
    const RunResult result = Run(options);

    // The maintenance notice of the third asks to come back later: a failure to ask again.
    EXPECT_EQ(result.status, console::kSomeFailed) << result.messages.toStdString();
    const auto requests = site->Requests();
    // Four identifiers with two requests each. The ICCID sends both of its requests to /iccid/,
    // while the others fetch the front page and post to /result/.
    ASSERT_EQ(requests.size(), 8u);
    const std::pair<const char*, const char*> expected[] = {
        {"GET / ", ""},       {"POST /result/ ", "&postsn=013469002773804"},
        {"GET /iccid/ ", ""}, {"GET /iccid/?s=898600F7171271417515&qm_token=", ""},
        {"GET / ", ""},       {"POST /result/ ", "&postsn=359000000000001"},
        {"GET / ", ""},       {"POST /result/ ", "&postsn=359000000000005"},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_TRUE(requests[i].head.starts_with(expected[i].first))
            << i << ": " << requests[i].head;
        // Every text ends with an empty one, so for the GET entries this checks nothing; only the
        // posted bodies are compared.
        EXPECT_TRUE(requests[i].body.ends_with(expected[i].second))
            << i << ": " << requests[i].body;
    }
    // The pause lies between the last request of one lookup and the first of the next.
    const auto times = site->Times();
    // Requests 2, 4 and 6 open the second, third and fourth lookups, so each is measured against
    // the last request of the lookup before it.
    for (const std::size_t next : {2u, 4u, 6u})
        EXPECT_GE(times[next] - times[next - 1], 300ms) << next;
    EXPECT_TRUE(ReadFile(Path(QStringLiteral("out.csv")))
                    .contains(Utf8(QStringLiteral(
                        "359000000000001,设备,错误,很抱歉，苹果官网查询系统维护中"))));
}

// The first 14 digits of 359000000000001 sum to 3 + 1 + 9 = 13 under the Luhn rule (5 doubled is
// 10, counted as 1), which calls for a check digit of 7, not 1. The skipped number still gets its
// row in the table, and the run counts as fully answered.
TEST_F(BatchRun, SkipInvalidLeavesImeisWithAWrongCheckDigitOutOfTheRequests) {
    site = std::make_unique<TestSite>();
    console::BatchOptions options =
        Options(WriteFile(QStringLiteral("list.txt"), "359000000000001\n013469002773804\n"),
                Path(QStringLiteral("out.csv")));
    options.skipInvalid = true;
    const RunResult result = Run(options);

    EXPECT_EQ(result.status, console::kAllAnswered);
    // One lookup's worth of requests: nothing was asked for the skipped number, not even a token.
    EXPECT_EQ(site->Targets(), (std::vector<std::string>{"/", "/result/"}));
    EXPECT_TRUE(site->Requests()[1].body.ends_with("&postsn=013469002773804"));
    EXPECT_TRUE(ReadFile(Path(QStringLiteral("out.csv")))
                    .contains(Utf8(
                        QStringLiteral("\r\n359000000000001,设备,错误,IMEI校验位错误，未查询,,"))));
}

TEST_F(BatchRun, WritesTheCsvTableByteForByteAndCompleteAfterEachLookup) {
    QByteArray fileWhenSecondLookupBegan;
    const QString out = Path(QStringLiteral("out.csv"));
    const TestSite::Override script = ThreeScriptedLookups();
    // Request 2 is the second lookup's token request. The run is still waiting for its answer
    // while the file is read here, so the file can hold only what was written after the first
    // lookup.
    site = std::make_unique<TestSite>([&](const loopback::Request& request, int number) {
        if (number == 2)
            fileWhenSecondLookupBegan = ReadFile(out);
        return script(request, number);
    });
    const RunResult result =
        Run(Options(WriteFile(QStringLiteral("list.txt"), kThreeIdentifiers), out));

    EXPECT_EQ(result.status, console::kAllAnswered) << result.messages.toStdString();
    // At this point the table knows two labels and has seven columns. The second lookup then
    // brings 颜色, so the finished file has a wider header and the first row gains a trailing comma:
    // columns found late must reach the rows already written.
    EXPECT_EQ(
        fileWhenSecondLookupBegan,
        Table({Utf8(QStringLiteral("号码,类型,IMEI校验位,结果,付费查询页,型号,备注")), kRow1}));
    EXPECT_EQ(ReadFile(out),
              Table({Utf8(QStringLiteral("号码,类型,IMEI校验位,结果,付费查询页,型号,备注,颜色")),
                     kRow1 + ",", kRow2, kRow3}));
}

// The same script as for the CSV table, read back through Qt's JSON parser, so the test depends on
// the values and not on the order of an object's members.
TEST_F(BatchRun, WritesJsonLinesWithRowsInPageOrderAndThePane) {
    site = std::make_unique<TestSite>(ThreeScriptedLookups());
    console::BatchOptions options =
        Options(WriteFile(QStringLiteral("list.txt"), kThreeIdentifiers),
                Path(QStringLiteral("out.jsonl")));
    options.format = OutputFormat::JsonLines;
    ASSERT_EQ(Run(options).status, console::kAllAnswered);

    const QList<QByteArray> lines = ReadFile(Path(QStringLiteral("out.jsonl"))).split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines, each ending in LF
    EXPECT_TRUE(lines[3].isEmpty());
    std::vector<QJsonObject> objects;
    for (int i = 0; i < 3; ++i) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(lines[i], &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
        objects.push_back(document.object());
    }
    EXPECT_EQ(objects[0].value(QStringLiteral("identifier")).toString(),
              QStringLiteral("013469002773804"));
    EXPECT_EQ(objects[0].value(QStringLiteral("kind")).toString(), QStringLiteral("device"));
    EXPECT_EQ(objects[0].value(QStringLiteral("checkDigit")).toString(), QStringLiteral("valid"));
    EXPECT_EQ(objects[0].value(QStringLiteral("status")).toString(), QStringLiteral("rows"));
    // Rows are pairs in an array, which keeps the page's order. The value is "=1+2" as on the
    // page, without the apostrophe that the CSV table adds.
    EXPECT_EQ(objects[0].value(QStringLiteral("rows")).toArray(),
              QJsonArray({QJsonArray{QStringLiteral("型号"), QStringLiteral("iPhone, 6s")},
                          QJsonArray{QStringLiteral("备注"), QStringLiteral("=1+2")}}));
    EXPECT_EQ(objects[0].value(QStringLiteral("pane")).toArray(),
              QJsonArray::fromStringList(
                  {QStringLiteral("正在查询苹果信息"), QString(), QStringLiteral("型号:iPhone, 6s"),
                   QStringLiteral("备注:=1+2"), QString(),
                   QStringLiteral("系统友情提示：查询结果仅供参考，一切以苹果官网数据为准!"),
                   QStringLiteral("如需帮助可以加入QQ群:507318264，与丢友讨论手机找回话题。"),
                   QString(), QStringLiteral("查询结束")}));
    // The replaced-product notice counts as an answer even though it has no rows: the status alone
    // tells it apart, and the offer carries the address to go on to.
    EXPECT_EQ(objects[2].value(QStringLiteral("status")).toString(), QStringLiteral("notice"));
    EXPECT_EQ(objects[2].value(QStringLiteral("checkDigit")).toString(), QStringLiteral("invalid"));
    EXPECT_EQ(objects[2].value(QStringLiteral("offer")).toString(),
              QStringLiteral("http://service.test/url.asp?buy=repair"));
    EXPECT_TRUE(objects[2].value(QStringLiteral("rows")).toArray().isEmpty());
}

TEST_F(BatchRun, ReadsAGbkTableWithItsHeaderAndLooksUpARepeatOnce) {
    site = std::make_unique<TestSite>();
    QStringEncoder gbk("GBK");
    // Five lines in GBK: a header, a device, a comment, an ICCID and the device again. The comment
    // and the repeat must cause no lookup, which leaves two identifiers.
    const QByteArray list = gbk.encode(QStringLiteral(
        "序列号,机主\r\n013469002773804,张三\r\n# 李四的卡\r\n898600F7171271417515,李四\r\n"
        "013469002773804,张三\r\n"));
    const RunResult result =
        Run(Options(WriteFile(QStringLiteral("list.csv"), list), Path(QStringLiteral("out.csv"))));

    EXPECT_EQ(result.status, console::kAllAnswered);
    // Two identifiers with two requests each; looking up the repeat would make it six.
    EXPECT_EQ(site->Requests().size(), 4u);
    EXPECT_TRUE(result.messages.contains(QStringLiteral("第1行是表头，已跳过：序列号,机主")));
    EXPECT_TRUE(result.messages.contains(QStringLiteral("1个重复的号码只查询一次")));
    const QByteArray table = ReadFile(Path(QStringLiteral("out.csv")));
    // The leading CR LF ties the match to the start of a row, so the number is not counted if it
    // also turns up inside another field.
    EXPECT_EQ(table.count("\r\n013469002773804,"), 1);
    EXPECT_EQ(table.count(Utf8(QStringLiteral("\r\n898600F7171271417515,ICCID,,查到记录,"))), 1);
}

// One list is missing and the other holds bytes of 0xFF, which are valid neither in UTF-8 nor in
// GBK. Both must end with a usage error and a single line of message, before an output file is
// created.
TEST_F(BatchRun, AListThatCannotBeReadEndsTheRunBeforeAnyRequest) {
    site = std::make_unique<TestSite>();
    const struct {
        const char* name;
        QString input;
        QString message;
    } cases[] = {
        {"missing", Path(QStringLiteral("no-such-list.txt")), QStringLiteral("无法读取文件")},
        {"undecodable", WriteFile(QStringLiteral("bad.txt"), "0134\xFF\xFE\xFF\r\n"),
         QStringLiteral("无法识别")},
    };
    for (const auto& c : cases) {
        const QString out = Path(QStringLiteral("out-%1.csv").arg(QLatin1StringView(c.name)));
        const RunResult result = Run(Options(c.input, out));
        EXPECT_EQ(result.status, console::kUsageError) << c.name;
        EXPECT_TRUE(result.messages.startsWith(c.message)) << result.messages.toStdString();
        EXPECT_EQ(result.messages.count(u'\n'), 1) << c.name;
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }
    // Both cases share the one site, so this covers them together.
    EXPECT_TRUE(site->Requests().empty());
}

// Three lookups of which the second fails in a different way each time: the connection closes, the
// page has no token, or the result page has no rows. The first and third must come out the same in
// all cases.
TEST_F(BatchRun, ALookupThatFailsCountsAgainstTheRunAndTheOthersAreWritten) {
    const struct {
        const char* name;
        loopback::Reply reply; // for the second lookup's token request
        int extraRequests;     // of the second lookup after it
        QString outcome;
    } cases[] = {
        {"site down",
         {.bytes = {}, .after = loopback::Reply::After::Close},
         0,
         QStringLiteral("网络异常请稍后再试")},
        {"no token", GbkPage(QStringLiteral("<p>维护</p>")), 0, QStringLiteral("未取得查询令牌")},
        {"no rows", TokenPage(QStringLiteral("t")), 1, QStringLiteral("结果页无可识别的记录")},
    };
    for (const auto& c : cases) {
        site = std::make_unique<TestSite>(
            [&](const loopback::Request&, int number) -> std::optional<loopback::Reply> {
                if (number == 2)
                    return c.reply;
                // Request 3 is the second lookup's result only if its token arrived. Otherwise it
                // is already the third lookup's token request and must go to the demo site.
                if (number == 3 && c.extraRequests == 1)
                    return GbkPage(QStringLiteral("<p>改版了</p>"));
                return std::nullopt;
            });
        const QString out = Path(QStringLiteral("out-%1.csv").arg(QLatin1StringView(c.name)));
        const RunResult result =
            Run(Options(WriteFile(QStringLiteral("list.txt"),
                                  "013469002773804\nF2LQ8XJKGRY6\n898600F7171271417515\n"),
                        out));

        EXPECT_EQ(result.status, console::kSomeFailed) << c.name;
        // Two requests for the first lookup, one for the second's token and two for the third make
        // five, and the case without rows adds the second's result request.
        EXPECT_EQ(site->Requests().size(), 5u + c.extraRequests) << c.name;
        const QList<QByteArray> lines = ReadFile(out).split('\n');
        // The header, three rows and the empty piece after the last LF.
        ASSERT_EQ(lines.size(), 5) << c.name;
        EXPECT_TRUE(
            lines[1].startsWith(Utf8(QStringLiteral("013469002773804,设备,正确,查到记录,"))));
        // The field after the kind is empty because a serial number has no IMEI check digit.
        EXPECT_TRUE(
            lines[2].startsWith(Utf8(QStringLiteral("F2LQ8XJKGRY6,设备,,") + c.outcome + u',')))
            << c.name << ": " << lines[2].toStdString();
        EXPECT_TRUE(
            lines[3].startsWith(Utf8(QStringLiteral("898600F7171271417515,ICCID,,查到记录,"))));
    }
}

class InterruptedRun : public BatchTest, public testing::WithParamInterface<OutputFormat> {
protected:
    // How many records of the table are this identifier's.
    static qsizetype Records(const QByteArray& table, const char* identifier) {
        // The CSV count takes the LF before the row and the comma after the number; the JSON count
        // relies on objects being written without a space after the colon.
        return GetParam() == OutputFormat::Csv
                   ? table.count(QByteArray("\n") + identifier + ",")
                   : table.count(QByteArray("\"identifier\":\"") + identifier + "\"");
    }
};

// Two runs over the same list and output file: the first is stopped in its second lookup, the
// second resumes. Together they must leave exactly one record for each identifier, in both
// formats.
TEST_P(InterruptedRun, KeepsTheFinishedLookupsAndResumeAsksOnlyForTheRest) {
    std::atomic<bool> stop{false};
    site = std::make_unique<TestSite>(
        [&](const loopback::Request&, int number) -> std::optional<loopback::Reply> {
            if (number != 2)
                return std::nullopt;
            stop = true; // Ctrl+C while the second lookup waits for its token page
            // The reply would come after ten minutes, so the run can end in reasonable time only
            // if the stop flag cuts short a wait on the network.
            return loopback::Reply{.bytes = {}, .delay = 10min};
        });
    const QString list =
        WriteFile(QStringLiteral("list.txt"), "013469002773804\nF2LQ8XJKGRY6\n359000000000005\n");
    const QString out = Path(QStringLiteral("out"));
    console::BatchOptions options = Options(list, out);
    options.format = GetParam();
    const RunResult interrupted = Run(options, stop);

    EXPECT_EQ(interrupted.status, console::kInterrupted);
    // Both requests of the first lookup and the second's token request; the third lookup never
    // began.
    EXPECT_EQ(site->Requests().size(), 3u);
    const QByteArray kept = ReadFile(out);
    if (GetParam() == OutputFormat::Csv) {
        EXPECT_TRUE(kept.startsWith(kBom + Utf8(QStringLiteral("号码,类型,"))));
        // The header and the one finished row. The interrupted lookup leaves no row, so that
        // resuming asks for it again.
        EXPECT_EQ(kept.count("\r\n"), 2);
    } else {
        EXPECT_EQ(kept.count('\n'), 1);
        EXPECT_FALSE(QJsonDocument::fromJson(kept).isNull());
    }
    EXPECT_EQ(Records(kept, "013469002773804"), 1);
    EXPECT_EQ(Records(kept, "F2LQ8XJKGRY6"), 0);

    // A fresh site numbers and lists its requests from the start, so the checks below see the
    // resumed run alone.
    site = std::make_unique<TestSite>();
    options = Options(list, out);
    options.format = GetParam();
    options.resume = true;
    // Runs with the fixture's neverStop, as the local `stop` is still true and would end this run
    // too.
    const RunResult resumed = Run(options);

    EXPECT_EQ(resumed.status, console::kAllAnswered) << resumed.messages.toStdString();
    const auto requests = site->Requests();
    ASSERT_EQ(requests.size(), 4u);
    // In the two resumed lookups, requests 1 and 3 are the posts that name the identifier.
    EXPECT_TRUE(requests[1].body.ends_with("&postsn=F2LQ8XJKGRY6"));
    EXPECT_TRUE(requests[3].body.ends_with("&postsn=359000000000005"));
    const QByteArray whole = ReadFile(out);
    // What the first run kept must stay byte for byte at the front, CSV header included. That can
    // hold only while the resumed lookups bring no new column, as a new label would widen the
    // header.
    EXPECT_TRUE(whole.startsWith(kept));
    for (const char* identifier : {"013469002773804", "F2LQ8XJKGRY6", "359000000000005"})
        EXPECT_EQ(Records(whole, identifier), 1) << identifier;
    EXPECT_TRUE(resumed.messages.contains(QStringLiteral("输出文件里已有1个号码的结果，跳过")));
}

INSTANTIATE_TEST_SUITE_P(BothFormats, InterruptedRun,
                         testing::Values(OutputFormat::Csv, OutputFormat::JsonLines));

TEST_F(BatchRun, StopDuringThePauseEndsTheRunWithoutWaitingItOut) {
    std::atomic<bool> stop{false};
    site = std::make_unique<TestSite>(
        [&](const loopback::Request&, int number) -> std::optional<loopback::Reply> {
            if (number == 1)
                stop = true; // while the first lookup's result comes; the pause follows
            return std::nullopt;
        });
    console::BatchOptions options =
        Options(WriteFile(QStringLiteral("list.txt"), "013469002773804\nF2LQ8XJKGRY6\n"),
                Path(QStringLiteral("out.csv")));
    // Long enough that a run which waited out the pause would plainly hang the test.
    options.pause = std::chrono::minutes(30);
    const RunResult result = Run(options, stop);

    EXPECT_EQ(result.status, console::kInterrupted);
    EXPECT_EQ(site->Requests().size(), 2u);
    EXPECT_TRUE(ReadFile(Path(QStringLiteral("out.csv"))).contains("\r\n013469002773804,"));
}

TEST_F(BatchRun, WithoutAnOutputFileTheTableGoesToStandardOutput) {
    site = std::make_unique<TestSite>(ThreeScriptedLookups());
    const RunResult result = Run(Options(WriteFile(QStringLiteral("list.txt"), kThreeIdentifiers)));

    EXPECT_EQ(result.status, console::kAllAnswered);
    // `out` gathers all the bytes sent, and output already sent cannot be taken back. The header
    // names 颜色, first seen in the second lookup, so the header cannot have been sent before that
    // lookup's result was known.
    EXPECT_EQ(result.out,
              Table({Utf8(QStringLiteral("号码,类型,IMEI校验位,结果,付费查询页,型号,备注,颜色")),
                     kRow1 + ",", kRow2, kRow3}));
    EXPECT_TRUE(result.messages.contains(QStringLiteral("[3/3] 359000000000002")));
}

} // namespace
} // namespace xjt::batch::test

namespace xjt::batch::test {
namespace {

// A site that closes every connection without a page: five failures in a row end the run with
// status 1 and a line that names --resume, unless --keep-going.
using DeadSite = BatchTest;

TEST_F(DeadSite, StopsTheRunAfterFiveFailuresInARowUnlessToldToKeepGoing) {
    QByteArray list;
    // Eight different serial numbers, F2LQ8XJKGRY1 to F2LQ8XJKGRY8, because a repeated one would
    // be looked up only once.
    for (int i = 1; i <= 8; ++i)
        list += "F2LQ8XJKGRY" + QByteArray::number(i) + '\n';
    const QString input = WriteFile(QStringLiteral("list.txt"), list);
    for (const bool keepGoing : {false, true}) {
        SCOPED_TRACE(keepGoing ? "--keep-going" : "stops");
        site = std::make_unique<TestSite>([](const loopback::Request&, int) {
            return std::optional(
                loopback::Reply{.bytes = {}, .after = loopback::Reply::After::Close});
        });
        console::BatchOptions options =
            Options(input, Path(QStringLiteral("out%1.csv").arg(keepGoing)));
        options.keepGoing = keepGoing;
        const RunResult result = Run(options);

        EXPECT_EQ(result.status, console::kSomeFailed);
        // A lookup whose token request is cut off sends nothing more, so requests and failed
        // lookups are equal in number: all eight, or five when the run gives up.
        EXPECT_EQ(site->Requests().size(), keepGoing ? 8u : 5u);
        EXPECT_EQ(result.messages.contains(QStringLiteral("查询网站连续5次无法访问，已停止")),
                  !keepGoing)
            << result.messages.toStdString();
        // Only a run that stopped early has to point to --resume; the other pass is let through by
        // the first operand.
        EXPECT_TRUE(keepGoing || result.messages.contains(QStringLiteral("--resume")));
        // No lookup was answered: there is no pace to give the time left by.
        EXPECT_FALSE(result.messages.contains(QRegularExpression(QStringLiteral("剩余约 \\d"))))
            << result.messages.toStdString();
        // Failed lookups are written as rows too: the header and eight rows make nine line ends,
        // the header and five rows make six. The numbers not reached have no row.
        EXPECT_EQ(ReadFile(options.outputPath).count("\r\n"), keepGoing ? 9 : 6);
    }
}

// Covers the command line on its own, without a site: the switch must be parsed into the options,
// still leave a normal run as the action, and be named in the help text.
TEST(BatchOptions, KeepGoingIsAnOption) {
    const console::CommandLine line =
        console::ParseCommandLine({QStringLiteral("xunjitong-batch"),
                                   QStringLiteral("--keep-going"), QStringLiteral("list.txt")},
                                  {});
    EXPECT_EQ(line.action, console::CommandLine::Action::Run);
    EXPECT_TRUE(line.options.keepGoing);
    EXPECT_TRUE(console::HelpText().contains(QStringLiteral("--keep-going")));
}

} // namespace
} // namespace xjt::batch::test
