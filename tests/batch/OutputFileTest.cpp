// What a crash, a second run, a full disk or another program can do to the output table, and
// how a resumed run mends it.
#include "BatchFixture.h"
#include "batch/FileLock.h"
#include "console/ExitStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#endif

namespace xjt::batch::test {
namespace {

// In the order they are looked up. The tests lean on this: 490154203237518 is the record a torn
// table ends with, and F2LQ8XJKGRY6, the one made to fail, has a neighbour on each side that must
// stay as it was.
const QByteArray kThreeDevices = "013469002773804\nF2LQ8XJKGRY6\n490154203237518\n";

// Every device lookup gets the same two rows, the first quoted in the CSV table; with
// `failing`, that identifier's result page has no row.
TestSite::Override RowsFor(QByteArray failing = {}) {
    // The lambda holds its own copy of the identifier, so the script can outlive this call inside
    // a TestSite.
    return
        [failing](const loopback::Request& request, int number) -> std::optional<loopback::Reply> {
            // Each lookup takes two requests, counted from 0 for each site: the even one fetches a
            // token, the odd one the result. Three devices make requests 0 to 5, with the results
            // at 1, 3 and 5.
            if (number % 2 == 0)
                return TokenPage(QStringLiteral("t"));
            // The posted body ends with the identifier, which is how the lookup to fail is told
            // from the others. The empty check is needed because every string ends with the empty
            // string: without it the default would fail all lookups.
            if (!failing.isEmpty() && request.body.ends_with(failing.toStdString()))
                return GbkPage(QStringLiteral("<p>改版了</p>"));
            // The comma in the first value is what forces the quotes in CSV; the torn-quote case
            // below cuts the record right behind the opening one.
            return DeviceRowsPage({{QStringLiteral("型号"), QStringLiteral("iPhone, 6s")},
                                   {QStringLiteral("备注"), QStringLiteral("x")}});
        };
}

// Runs the three-device list against a scripted site. A test calls RunList once for each run of
// the program it plays, with the same output path, and between the calls looks at the file and at
// the requests the latest site saw.
class OutputFileRun : public BatchTest {
protected:
    RunResult RunList(const QString& out, OutputFormat format, bool resume,
                      TestSite::Override script) {
        // A new site for each run: request numbers start at 0 again, which RowsFor's even and odd
        // rule needs, and Requests() afterwards holds this run's requests only, not those of the
        // run it resumes.
        site = std::make_unique<TestSite>(std::move(script));
        console::BatchOptions options =
            Options(WriteFile(QStringLiteral("list.txt"), kThreeDevices), out);
        options.format = format;
        options.resume = resume;
        return Run(options);
    }
};

// The last record torn as a crash or a full disk leaves it: the resumed run drops it, says so,
// asks for it again and keeps every other byte.
TEST_F(OutputFileRun, ResumeDropsATornLastRecordAndAsksForItAgain) {
    // Each case cuts the last record at another point. The first and the last lose nothing but the
    // line end, so their text still reads as a whole record; they too must count as torn.
    const struct {
        const char* what;
        OutputFormat format;
        // Where the record is cut, from the start of the last record.
        std::function<qsizetype(const QByteArray& last)> cut;
    } cases[] = {
        {"CSV without its CR LF", OutputFormat::Csv,
         [](const QByteArray& last) { return last.size() - 2; }},
        {"CSV inside an open quote", OutputFormat::Csv,
         [](const QByteArray& last) { return last.indexOf("iPhone"); }},
        {"JSON that does not parse", OutputFormat::JsonLines,
         [](const QByteArray& last) { return last.size() / 2; }},
        {"JSON without its LF", OutputFormat::JsonLines,
         [](const QByteArray& last) { return last.size() - 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index in the array names its file, torn-0 to torn-3, so no case resumes
        // another's table. This works only while c is a reference into cases; a copy would have an
        // address of its own.
        const QString out = Path(QStringLiteral("torn-%1").arg(int(&c - cases)));
        ASSERT_EQ(RunList(out, c.format, false, RowsFor()).status, console::kAllAnswered);
        const QByteArray whole = ReadFile(out);
        // Finds where the last record begins. A CSV record starts with the number itself; in a
        // JSON Lines record 15 bytes stand before it, so the start is moved back by that many.
        const qsizetype lastStart =
            whole.lastIndexOf("490154203237518") - (c.format == OutputFormat::JsonLines ? 15 : 0);
        const QByteArray kept = whole.left(lastStart);
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Cuts the file inside the last record, the cut being counted from that record's start.
        // For the first case this leaves the file two bytes shorter than whole, with every earlier
        // record untouched.
        ASSERT_TRUE(file.resize(lastStart + c.cut(whole.sliced(lastStart))));
        file.close();

        const RunResult resumed = RunList(out, c.format, true, RowsFor());
        EXPECT_EQ(resumed.status, console::kAllAnswered) << resumed.messages.toStdString();
        // One token and one result request: only the dropped record is asked again, where a run
        // starting over would have made six.
        EXPECT_EQ(site->Requests().size(), 2u);
        EXPECT_TRUE(site->Requests().back().body.ends_with("490154203237518"));
        EXPECT_TRUE(resumed.messages.contains(
            QStringLiteral("输出文件最后一行（490154203237518）不完整（上次运行中断了），已去掉")))
            << resumed.messages.toStdString();
        // The site gives the same rows as the first time, so a proper mend brings back the very
        // same bytes, with no record doubled and no scrap of the torn one left.
        EXPECT_EQ(ReadFile(out), whole);
        EXPECT_TRUE(ReadFile(out).startsWith(kept));
    }
}

// Only the last record can be torn: a table saved again with LF line ends is left alone.
TEST_F(OutputFileRun, ResumeLeavesATableWithAnotherProgramsLineEndsAsItIs) {
    site = std::make_unique<TestSite>();
    // Every line ends with LF alone, so a check for CR LF at the end would take the last record
    // for torn. The third device is missing from the table, so there would be something to look up
    // if the run went on.
    const QByteArray table = kBom + QStringLiteral("号码,类型,IMEI校验位,结果,付费查询页\n"
                                                   "013469002773804,设备,正确,查到记录,\n"
                                                   "F2LQ8XJKGRY6,设备,,查到记录,\n")
                                        .toUtf8();
    const QString out = WriteFile(QStringLiteral("saved-again.csv"), table);
    console::BatchOptions options =
        Options(WriteFile(QStringLiteral("list.txt"), kThreeDevices), out);
    options.resume = true;
    const RunResult result = Run(options);
    EXPECT_EQ(result.status, console::kUsageError);
    EXPECT_TRUE(result.messages.contains(QStringLiteral("不能接着写")))
        << result.messages.toStdString();
    // Compared byte for byte: the refusal must neither cut the last line nor change the line ends.
    EXPECT_EQ(ReadFile(out), table);
    EXPECT_TRUE(site->Requests().empty());
}

// Three runs on one file: the first fails on the middle device, the second resumes and fails on it
// again, the third resumes and gets its rows. The middle one is used because a record appended at
// the end instead of replaced in place would then show.
TEST_F(OutputFileRun, ResumeAsksTheFailedLookupsAgainAndReplacesTheirRecordsInPlace) {
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::JsonLines}) {
        SCOPED_TRACE(format == OutputFormat::Csv ? "CSV" : "JSON Lines");
        const QString out = Path(format == OutputFormat::Csv ? QStringLiteral("failed.csv")
                                                             : QStringLiteral("failed.jsonl"));
        ASSERT_EQ(RunList(out, format, false, RowsFor("F2LQ8XJKGRY6")).status,
                  console::kSomeFailed);
        // Kept from the first run, split into lines so that the mended table can be compared line
        // by line. For CSV that is five pieces: the header, three records and the empty piece
        // behind the last line end.
        const QList<QByteArray> before = ReadFile(out).split('\n');

        // Failing again: still counted.
        const RunResult again = RunList(out, format, true, RowsFor("F2LQ8XJKGRY6"));
        EXPECT_EQ(again.status, console::kSomeFailed);
        // Only the failed device is asked again; the two answered ones cost no request.
        EXPECT_EQ(site->Requests().size(), 2u);
        EXPECT_TRUE(again.messages.contains(QStringLiteral("有1个号码上次查询失败，重新查询")));

        const RunResult mended = RunList(out, format, true, RowsFor());
        EXPECT_EQ(mended.status, console::kAllAnswered) << mended.messages.toStdString();
        ASSERT_EQ(site->Requests().size(), 2u);
        // Request 0 is the token, so the identifier is found in request 1.
        EXPECT_TRUE(site->Requests()[1].body.ends_with("&postsn=F2LQ8XJKGRY6"));
        const QList<QByteArray> after = ReadFile(out).split('\n');
        // The same number of lines means that the new record took the old one's place. This must
        // stop the test when it fails, since the loop below uses one index for both lists.
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (before[i].contains("F2LQ8XJKGRY6"))
                EXPECT_NE(after[i], before[i]) << i; // the failure's place, now with rows
            else
                EXPECT_EQ(after[i], before[i]) << i;
        }
        EXPECT_TRUE(ReadFile(out).contains("F2LQ8XJKGRY6"));
        // The identifier stands in the table as often as before, so the failure record is gone and
        // not merely followed by a good one.
        EXPECT_EQ(ReadFile(out).count("F2LQ8XJKGRY6"), before.join('\n').count("F2LQ8XJKGRY6"));
    }
}

// The workbook's journal too: failures asked again, the exit status counting them.
TEST_F(OutputFileRun, ResumeAsksAWorkbooksFailedLookupsAgain) {
    // A workbook's results are also kept in a journal, the output's name with .jsonl added, and a
    // resumed run has to find the failed lookup there. The steps are those of the test above, with
    // one more resume at the end.
    const QString out = Path(QStringLiteral("failed.xlsx"));
    ASSERT_EQ(RunList(out, OutputFormat::Xlsx, false, RowsFor("F2LQ8XJKGRY6")).status,
              console::kSomeFailed);
    const RunResult again = RunList(out, OutputFormat::Xlsx, true, RowsFor("F2LQ8XJKGRY6"));
    EXPECT_EQ(again.status, console::kSomeFailed);
    EXPECT_EQ(site->Requests().size(), 2u);
    EXPECT_TRUE(again.messages.contains(QStringLiteral("有1个号码上次查询失败，重新查询")))
        << again.messages.toStdString();
    const RunResult mended = RunList(out, OutputFormat::Xlsx, true, RowsFor());
    EXPECT_EQ(mended.status, console::kAllAnswered) << mended.messages.toStdString();
    ASSERT_EQ(site->Requests().size(), 2u);
    EXPECT_TRUE(site->Requests()[1].body.ends_with("&postsn=F2LQ8XJKGRY6"));
    // Nothing is left to ask now. The run must still end as fully answered without a single
    // request, which shows that the mended result replaced the failure in the journal and the old
    // failure is no longer counted.
    EXPECT_EQ(RunList(out, OutputFormat::Xlsx, true, RowsFor()).status, console::kAllAnswered);
    EXPECT_TRUE(site->Requests().empty());
}

// Names the list itself as the output in several spellings. Writing to any of them would destroy
// the user's input, so each run must be refused with the list's bytes unchanged.
TEST_F(OutputFileRun, AnOutputFileThatIsTheListIsRefusedBeforeAnyRequest) {
    site = std::make_unique<TestSite>();
    const QString list = WriteFile(QStringLiteral("list.txt"), kThreeDevices);
    // The folder has to exist, or the system could not resolve the path that goes through sub and
    // back.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    QStringList spellings = {list, Path(QStringLiteral("sub/../list.txt"))};
#ifndef _WIN32
    // The link's target is relative, so it is resolved from the folder the link is in. The hard
    // link made next is harder to tell: it has no target to follow, and only the file's identity
    // shows that it is the list.
    ASSERT_EQ(::symlink("list.txt", QFile::encodeName(Path(QStringLiteral("link.txt")))), 0);
    ASSERT_EQ(::link(QFile::encodeName(list), QFile::encodeName(Path(QStringLiteral("hard.txt")))),
              0);
    spellings << Path(QStringLiteral("link.txt")) << Path(QStringLiteral("hard.txt"));
#endif
    for (const QString& out : spellings) {
        const RunResult result = Run(Options(list, out));
        EXPECT_EQ(result.status, console::kUsageError) << out.toStdString();
        EXPECT_TRUE(result.messages.contains(QStringLiteral("就是输入文件")))
            << result.messages.toStdString();
        EXPECT_EQ(ReadFile(list), kThreeDevices);
    }
    // One site serves all the runs, so this single check covers every spelling.
    EXPECT_TRUE(site->Requests().empty());
}

// Plays the first run by holding the output's lock in this process, then starts a second run on
// the same output. It must give up before it asks the site or creates the table.
TEST_F(OutputFileRun, ASecondRunOnTheSameOutputFileIsRefused) {
    for (const OutputFormat format :
         {OutputFormat::Csv, OutputFormat::JsonLines, OutputFormat::Xlsx}) {
        site = std::make_unique<TestSite>();
        const QString out = Path(QStringLiteral("out-%1").arg(int(format)));
        FileLock::Result locked = FileLock::Result::Failed;
        QString why;
        // The lock's name is the output's with .lock added, and must match the one the run itself
        // uses. The pointer stays in scope until the checks are done, so the lock is held
        // throughout the run.
        const std::unique_ptr<FileLock> otherRun =
            FileLock::TryLock(out + QStringLiteral(".lock"), locked, why);
        ASSERT_TRUE(otherRun);
        console::BatchOptions options =
            Options(WriteFile(QStringLiteral("list.txt"), kThreeDevices), out);
        options.format = format;
        const RunResult result = Run(options);
        EXPECT_EQ(result.status, console::kUsageError);
        EXPECT_TRUE(result.messages.contains(QStringLiteral("另一个查询正在写输出文件")))
            << result.messages.toStdString();
        EXPECT_TRUE(site->Requests().empty());
        EXPECT_FALSE(QFile::exists(out));
    }
}

// The same output again without --resume: the table and its journal are left as they are, and
// the refusal names both ways on; --force starts over, --resume goes on.
TEST_F(OutputFileRun, ARerunOverResultsIsRefusedUnlessToldHowToGoOn) {
    QStringList ten;
    // Padding the counter to five digits gives 15-digit numbers, 359000000000000 to
    // 359000000000009. None of them is the number in one.txt, so the later runs bring a list that
    // shares nothing with the results already there.
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("3590000000%1").arg(i, 5, 10, QLatin1Char('0'));
    const QString tenList = WriteFile(QStringLiteral("ten.txt"), ten.join(u'\n').toUtf8());
    const QString oneList = WriteFile(QStringLiteral("one.txt"), "013469002773804\n");
    int number = 0;
    for (const OutputFormat format :
         {OutputFormat::Csv, OutputFormat::JsonLines, OutputFormat::Xlsx}) {
        SCOPED_TRACE(int(format));
        const QString out = Path(QStringLiteral("again-%1").arg(number++));
        // Where the results that a resume reads are kept: beside a workbook in its .jsonl journal,
        // and for the two text formats in the table itself, so there the two comparisons below
        // look at the same file.
        const QString kept = format == OutputFormat::Xlsx ? out + QStringLiteral(".jsonl") : out;
        // Each run gets a site of its own, so the check for no requests after the refusal does not
        // see those of the ten lookups before it.
        const auto run = [&](const QString& list, bool resume, bool force) {
            site = std::make_unique<TestSite>(RowsFor());
            console::BatchOptions options = Options(list, out);
            options.format = format;
            options.resume = resume;
            options.force = force;
            return Run(options);
        };
        ASSERT_EQ(run(tenList, false, false).status, console::kAllAnswered);
        const QByteArray table = ReadFile(out);
        const QByteArray journal = ReadFile(kept);

        const RunResult refused = run(oneList, false, false);
        EXPECT_EQ(refused.status, console::kUsageError);
        // The count comes from the results on disk, ten, and not from the new list, which has one
        // number.
        EXPECT_TRUE(refused.messages.contains(QStringLiteral("已有上次查询的10个结果")))
            << refused.messages.toStdString();
        EXPECT_TRUE(refused.messages.contains(QStringLiteral("--resume")));
        EXPECT_TRUE(refused.messages.contains(QStringLiteral("--force")));
        EXPECT_TRUE(site->Requests().empty());
        EXPECT_EQ(ReadFile(out), table);
        EXPECT_EQ(ReadFile(kept), journal);

        const RunResult resumed = run(oneList, true, false);
        EXPECT_EQ(resumed.status, console::kAllAnswered) << resumed.messages.toStdString();
        // The ten earlier records stay at the front byte for byte, though the new list names none
        // of them; the eleventh goes behind them.
        EXPECT_TRUE(ReadFile(kept).startsWith(journal));

        const RunResult forced = run(oneList, false, true);
        EXPECT_EQ(forced.status, console::kAllAnswered) << forced.messages.toStdString();
        // Starting over leaves one record where the journal read earlier had ten, so the file must
        // be smaller than that.
        EXPECT_LT(ReadFile(kept).size(), journal.size());
    }
}

#ifndef _WIN32
// --output names a link: the table goes to its target and the link stays; a second run through
// another name of the same file meets the first one's lock.
TEST_F(OutputFileRun, AnOutputThroughALinkWritesItsTargetAndSharesItsLock) {
    int number = 0;
    for (const OutputFormat format :
         {OutputFormat::Csv, OutputFormat::JsonLines, OutputFormat::Xlsx}) {
        SCOPED_TRACE(int(format));
        const QString target = Path(QStringLiteral("target-%1").arg(number));
        const QString link = Path(QStringLiteral("link-%1").arg(number++));
        // The target does not exist yet, so the link dangles when the first run opens it, and the
        // run has to create the file the link points to.
        ASSERT_TRUE(QFile::link(target, link));
        site = std::make_unique<TestSite>();
        console::BatchOptions options =
            Options(WriteFile(QStringLiteral("list.txt"), kThreeDevices), link);
        options.format = format;
        const RunResult result = Run(options);
        EXPECT_EQ(result.status, console::kAllAnswered) << result.messages.toStdString();
        // Putting a finished file in place by renaming it over the link's name would turn the link
        // into a plain file; the run has to resolve the link first.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_FALSE(ReadFile(target).isEmpty());

        FileLock::Result locked = FileLock::Result::Failed;
        QString why;
        // Taken under the target's name while the run is given the link's. The second run meets
        // this lock only if it too derives the lock's name from the resolved path.
        const std::unique_ptr<FileLock> otherRun =
            FileLock::TryLock(target + QStringLiteral(".lock"), locked, why);
        ASSERT_TRUE(otherRun);
        // The first run left results in the output, which alone would be a reason to refuse. Force
        // takes that reason away, so the refusal can only come from the lock.
        options.force = true;
        const RunResult second = Run(options);
        EXPECT_EQ(second.status, console::kUsageError);
        EXPECT_TRUE(second.messages.contains(QStringLiteral("另一个查询正在写输出文件")))
            << second.messages.toStdString();
    }
}

// --output names a FIFO or a device: written as a stream, never replaced by a file; a device that
// takes nothing (/dev/full) ends the run with status 2, said in Chinese.
TEST_F(OutputFileRun, AnOutputThatIsAFifoOrADeviceIsWrittenAsAStream) {
    const QString fifo = Path(QStringLiteral("table.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const OutputFormat format :
         {OutputFormat::Csv, OutputFormat::JsonLines, OutputFormat::Xlsx}) {
        SCOPED_TRACE(int(format));
        QByteArray read;
        // Opening a FIFO for reading waits until someone opens it for writing, and the other way
        // round. The reader therefore needs a thread of its own, started before the run.
        std::thread reader([&] {
            QFile file(fifo);
            if (file.open(QIODevice::ReadOnly))
                read = file.readAll(); // until the run closes its end
        });
        site = std::make_unique<TestSite>();
        console::BatchOptions options =
            Options(WriteFile(QStringLiteral("list.txt"), kThreeDevices), fifo);
        options.format = format;
        const RunResult result = Run(options);
        // The thread writes to read, so it must be joined before the bytes are looked at; the join
        // also waits for the end of the stream.
        reader.join();
        EXPECT_EQ(result.status, console::kAllAnswered) << result.messages.toStdString();
        // A workbook is a ZIP archive, whose bytes begin with PK, and its cells are normally
        // compressed, so the number can be looked for only in the two text formats.
        EXPECT_TRUE(read.contains(format == OutputFormat::Xlsx ? QByteArray("PK")
                                                               : QByteArray("013469002773804")));
        struct stat info {};
        // Still a FIFO after the run: a table written beside it and renamed into place would have
        // left a regular file here.
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        EXPECT_FALSE(QFile::exists(fifo + QStringLiteral(".lock")));
    }

    // On Linux both devices can be opened for writing. /dev/null swallows every byte, while each
    // write to /dev/full fails as on a full disk, so the same list ends in success on one and in
    // an error on the other.
    for (const char* device : {"/dev/null", "/dev/full"}) {
        SCOPED_TRACE(device);
        site = std::make_unique<TestSite>();
        const QString path = QString::fromLatin1(device);
        const RunResult result =
            Run(Options(WriteFile(QStringLiteral("list.txt"), kThreeDevices), path));
        if (path == QStringLiteral("/dev/full")) {
            EXPECT_EQ(result.status, console::kUsageError);
            EXPECT_TRUE(
                result.messages.contains(QStringLiteral("无法写入输出文件 /dev/full：磁盘已满")))
                << result.messages.toStdString();
        } else {
            EXPECT_EQ(result.status, console::kAllAnswered) << result.messages.toStdString();
        }
        struct stat info {};
        ASSERT_EQ(::stat(device, &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        // The lock would have been a file in /dev, so a stream output must go without one.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
    }
}

// A stream cannot be read back: --resume on a FIFO or a device is refused before anything is
// looked up, the dealer's own columns kept (--keep-columns) or not.
TEST_F(OutputFileRun, ResumeOnAFifoOrADeviceIsRefused) {
    // No reader is started for this FIFO. An ordinary open for writing would wait for one, so the
    // refusal has to come before the output is opened.
    const QString fifo = Path(QStringLiteral("table.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& out : {fifo, QStringLiteral("/dev/null")}) {
        for (const bool keepColumns : {false, true}) {
            SCOPED_TRACE(out.toStdString() + (keepColumns ? " --keep-columns" : ""));
            site = std::make_unique<TestSite>();
            console::BatchOptions options =
                Options(WriteFile(QStringLiteral("list.txt"), kThreeDevices), out);
            options.resume = true;
            // Both values are tried so that keeping the list's own columns does not lead around
            // the refusal.
            options.keepColumns = keepColumns;
            const RunResult result = Run(options);
            EXPECT_EQ(result.status, console::kUsageError);
            EXPECT_TRUE(result.messages.contains(
                QStringLiteral("输出 %1 不是普通文件（是设备或管道），不能用 --resume 接着写")
                    .arg(out)))
                << result.messages.toStdString();
            EXPECT_TRUE(site->Requests().empty());
            EXPECT_FALSE(QFile::exists(out + QStringLiteral(".lock")));
        }
    }
}
#endif

// A run that was killed leaves its lock file; what it says (a process id the system has since
// given to a live process, another host name) never keeps the next run out: only a live holder's
// lock does.
TEST_F(OutputFileRun, ALockFileADeadRunLeftIsTakenOverWhateverItSays) {
    // The run takes place in this very process, so a lock file with this id, application name and
    // host describes a live process in every detail. Yet nobody holds the lock, and that alone
    // must count.
    const QByteArray ownPid = QByteArray::number(QCoreApplication::applicationPid());
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"this live process's id", ownPid + '\n' + QCoreApplication::applicationName().toUtf8() +
                                       '\n' + QSysInfo::machineHostName().toUtf8() + '\n'},
        {"another host", "1\nxunjitong-batch\nrenamed-pc\n"},
        {"empty", ""},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const OutputFormat format :
             {OutputFormat::Csv, OutputFormat::JsonLines, OutputFormat::Xlsx}) {
            site = std::make_unique<TestSite>();
            // The counter runs over cases and formats together, left-0 to left-8, so no run finds
            // the output of an earlier one and is refused for that.
            const QString out = Path(QStringLiteral("left-%1").arg(number++));
            WriteFile(QFileInfo(out).fileName() + QStringLiteral(".lock"), c.content);
            console::BatchOptions options =
                Options(WriteFile(QStringLiteral("list.txt"), kThreeDevices), out);
            options.format = format;
            const RunResult result = Run(options);
            EXPECT_EQ(result.status, console::kAllAnswered) << result.messages.toStdString();
            EXPECT_TRUE(QFile::exists(out));
            // The run removes the lock file when it ends, including one it did not create.
            EXPECT_FALSE(QFile::exists(out + QStringLiteral(".lock")));
        }
    }
}

// Someone removes or replaces the table while the run goes on: it stops and says why, rather
// than going on with a table without its header.
TEST_F(OutputFileRun, AnOutputFileRemovedOrReplacedDuringTheRunStopsIt) {
    // What is done to the table and the message it must lead to. The two messages differ because
    // in the first case nothing is left under the name, and in the second a file is there that the
    // run did not write.
    const struct {
        const char* what;
        std::function<void(const QString& out)> meddle;
        QString message;
    } cases[] = {
        {"removed", [](const QString& out) { QFile::remove(out); },
         QStringLiteral("在运行中被删除或移走了，已停止")},
        {"replaced",
         [](const QString& out) {
             // Removing first makes the new file another one under the same name, rather than the
             // run's own file with other contents.
             QFile::remove(out);
             QFile file(out);
             // In a lambda this assertion returns from the lambda only; the test itself goes on
             // with its checks.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("somebody else's\r\n");
         },
         QStringLiteral("在运行中被其他程序替换或改动了，已停止")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = Path(QStringLiteral("meddled-%1.csv").arg(c.what));
        const TestSite::Override rows = RowsFor();
        const RunResult result = RunList(
            out, OutputFormat::Csv, false,
            [&](const loopback::Request& request, int number) -> std::optional<loopback::Reply> {
                // Requests 0 and 1 were the first lookup, so 2 is the second one's token request
                // and the table is changed in the middle of the run.
                if (number == 2)
                    c.meddle(out); // while the second lookup asks for its token
                return rows(request, number);
            });
        EXPECT_EQ(result.status, console::kUsageError);
        EXPECT_TRUE(result.messages.contains(c.message)) << result.messages.toStdString();
        // The second lookup still gets both its answers, requests 2 and 3, and the change is
        // noticed after that. The third device, which would be requests 4 and 5, is never asked.
        EXPECT_EQ(site->Requests().size(), 4u);
    }
}

TEST_F(OutputFileRun, AListWithNothingToLookUpEndsWithStatusTwo) {
    site = std::make_unique<TestSite>();
    const QString out = Path(QStringLiteral("out.csv"));
    console::BatchOptions options =
        Options(WriteFile(QStringLiteral("list.csv"), "IMEI,备注\r\n013469002773804,a\r\n"), out);
    // The list has two columns, so the third is empty in every row and no identifier is found,
    // although the first column holds one.
    options.column = 3;
    const RunResult result = Run(options);
    EXPECT_EQ(result.status, console::kUsageError);
    EXPECT_TRUE(result.messages.contains(QStringLiteral("没有可查询的号码")))
        << result.messages.toStdString();
    // An empty column must not make the run report the data row as a heading.
    EXPECT_FALSE(result.messages.contains(QStringLiteral("第2行是表头")));
    // The output is not created before there is something to look up, so no empty table is left
    // behind.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(site->Requests().empty());
}

TEST_F(OutputFileRun, EndsWithASummaryAndKeepsFailuresAboveTheProgressLine) {
    site = std::make_unique<TestSite>(RowsFor("F2LQ8XJKGRY6"));
    const QString out = Path(QStringLiteral("out.csv"));
    RunResult result;
    // Built by hand because this test needs Terminal mode, where the progress line is redrawn in
    // place. Everything the run says is gathered in one string, so the order of failure, progress
    // and summary can be checked.
    const console::BatchConsole console{[&](const QString& text) { result.messages += text; },
                                        [](const QByteArray&) { return QString(); },
                                        console::Progress::Mode::Terminal};
    result.status = RunBatch(Options(WriteFile(QStringLiteral("list.txt"), kThreeDevices), out),
                             console, neverStop);
    EXPECT_EQ(result.status, console::kSomeFailed);
    // The carriage return takes the cursor back to the start of the progress line, so the failure
    // is written over it and not behind it.
    EXPECT_TRUE(
        result.messages.contains(QStringLiteral("\r查询失败：F2LQ8XJKGRY6  结果页无可识别的记录")))
        << result.messages.toStdString();
    // The figures have to add up: 3 looked up are 2 found and 1 not recognised, which makes 2
    // answered and 1 failed. Matching at the end shows that no progress text follows the summary.
    EXPECT_TRUE(result.messages.endsWith(
        QStringLiteral("本次查询3个号码（查到记录 2 · 无法识别 1）：2个得到回答，1个失败"
                       "（F2LQ8XJKGRY6）；表格在 %1"
                       "（再运行一次并加上 --resume 可重新查询失败的号码）\n")
            .arg(QDir::toNativeSeparators(out)))) // Z:\… under Wine, as the user types it
        << result.messages.toStdString();
}

// The site wraps a long value onto a second line: it stays one cell of its row, in both tables.
TEST_F(OutputFileRun, AValueHoldingALineBreakStaysOneCell) {
    // Holds no state and goes by the request number alone, so the same script serves both sites
    // below.
    const auto wrapped = [](const loopback::Request&,
                            int number) -> std::optional<loopback::Reply> {
        if (number % 2 == 0)
            return TokenPage(QStringLiteral("t"));
        return DeviceRowsPage({{QStringLiteral("型号"), QStringLiteral("已激活\r\n第二行")},
                               {QStringLiteral("颜色"), QStringLiteral("黑")}});
    };
    site = std::make_unique<TestSite>(wrapped);
    const QString csv = Path(QStringLiteral("wrapped.csv"));
    ASSERT_EQ(Run(Options(WriteFile(QStringLiteral("one.txt"), "013469002773804\n"), csv)).status,
              console::kAllAnswered);
    // The whole file is compared. Only the value with the line break is quoted, its CR LF kept as
    // it is inside the quotes, and the columns the site supplied follow the five fixed ones in the
    // order of its rows.
    EXPECT_EQ(ReadFile(csv),
              kBom +
                  QStringLiteral("号码,类型,IMEI校验位,结果,付费查询页,型号,颜色\r\n"
                                 "013469002773804,设备,正确,查到记录,,\"已激活\r\n第二行\",黑\r\n")
                      .toUtf8());

    site = std::make_unique<TestSite>(wrapped);
    console::BatchOptions options =
        Options(Path(QStringLiteral("one.txt")), Path(QStringLiteral("w.jsonl")));
    options.format = OutputFormat::JsonLines;
    ASSERT_EQ(Run(options).status, console::kAllAnswered);
    // In JSON the break must appear as the escapes \r\n, hence the doubled backslashes: a raw line
    // break would split the record over two lines, and a JSON Lines file is read one record to a
    // line.
    EXPECT_TRUE(ReadFile(Path(QStringLiteral("w.jsonl")))
                    .contains(QStringLiteral(
                                  "\"rows\":[[\"型号\",\"已激活\\r\\n第二行\"],[\"颜色\",\"黑\"]]")
                                  .toUtf8()));
}

#ifdef _WIN32
// Excel holds a table it shows open; the run waits for it, asking for it to be closed.
TEST_F(OutputFileRun, ATableExcelHoldsOpenIsWaitedFor) {
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Xlsx}) {
        const QString out = Path(format == OutputFormat::Csv ? QStringLiteral("held.csv")
                                                             : QStringLiteral("held.xlsx"));
        // Shared by the two callbacks: the site's script opens the table, and the console closes
        // it once the run complains. It starts as invalid, the value it must have again at the
        // end.
        HANDLE held = INVALID_HANDLE_VALUE;
        RunResult result;
        const console::BatchConsole console{
            [&](const QString& text) {
                result.messages += text;
                // Plays the user who closes Excel when asked. This has to happen inside the
                // callback, since RunBatch does not return while it waits; the exchange marks the
                // handle as closed.
                if (text.contains(QStringLiteral("正被其他程序")))
                    CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
            },
            [](const QByteArray&) { return QString(); }, console::Progress::Mode::Lines};
        const TestSite::Override rows = RowsFor();
        site = std::make_unique<TestSite>([&](const loopback::Request& request,
                                              int number) -> std::optional<loopback::Reply> {
            // The table must exist by the second lookup, as OPEN_EXISTING creates nothing. While
            // this handle is open, Windows turns down any new open for writing and any attempt to
            // delete or rename the file.
            if (number == 2) // as Excel opens it: reading, sharing it with readers only
                held =
                    CreateFileW(QDir::toNativeSeparators(out).toStdWString().c_str(), GENERIC_READ,
                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            return rows(request, number);
        });
        console::BatchOptions options =
            Options(WriteFile(QStringLiteral("list.txt"), kThreeDevices), out);
        options.format = format;
        result.status = RunBatch(options, console, neverStop);
        EXPECT_EQ(result.status, console::kAllAnswered) << result.messages.toStdString();
        EXPECT_TRUE(result.messages.contains(QStringLiteral("请关闭它")));
        EXPECT_EQ(held, INVALID_HANDLE_VALUE);
        if (format == OutputFormat::Csv) {
            // One line end for the header and one for each of the three records: the wait neither
            // lost a record nor wrote one twice.
            EXPECT_EQ(ReadFile(out).count("\r\n"), 4);
        }
    }
}
#endif

} // namespace
} // namespace xjt::batch::test
