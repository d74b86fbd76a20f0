// List window benchmark: a run of the list window, offscreen, with no pause between lookups,
// against the demo site on a loopback port (every identifier gets the rows of the demo's sample
// IMEI, as in the batch benchmark).
//
//   xjt_list_bench gap [rows] [delay_ms]   the longest gap between two paints of the table
//                                           during a run (the table is asked to repaint all the
//                                           time); delay_ms makes the site wait before each reply
//                                           (a slow site: the lookups' wait callback paints)
//   xjt_list_bench memory [rows] [page_kib] the peak resident set size after a run to the end,
//                                           the site in a process of its own (Linux), its result
//                                           pages page_kib KiB of rows (the demo's by default)
//   xjt_list_bench time [rows] [runs]       the time per lookup in the window against
//                                           xunjitong-batch's run function, in turns; medians
//   xjt_list_bench scroll [rows]            a table of rows with records scrolled through page
//                                           by page: the longest and the median repaint
//   xjt_list_bench paste [rows]             the longest gap between two turns of the window's
//                                           events while it takes a paste of rows identifiers
//                                           (default 100,000), and the time until it shows them
//   xjt_list_bench sort [rows]              the longest gap between two turns of the window's
//                                           events during a run of rows sorted by 状态, with an
//                                           accessibility client reading the table at every
//                                           change it is told of
//   xjt_list_bench pages [lookups] [page_kib] the peak resident set size of a batch run (its own
//                                           run function, JSON Lines table) where every result
//                                           page is page_kib KiB of rows (0: the demo's page;
//                                           9216 by default), the site in a process of its own
//                                           (Linux)
//   xjt_list_bench sync [rows] [sync_ms]    the longest gap between two turns of the window's
//                                           events during a run whose every sync to the disk
//                                           (the journal's records) first waits sync_ms (100 by
//                                           default, 200 rows), as on a loaded disk
//   xjt_list_bench site [page_kib]          the site of `pages` on its own (9216 KiB pages by
//                                           default, 0: the demo's), its address on the first
//                                           line of standard output, until it is ended
//                                           (tools/measure/large-pages.sh runs the real programs
//                                           against it)
//   xjt_list_bench open [rows] [columns]    a workbook of rows × columns of distinct strings
//                                           (shared, as Excel writes them; 50,000 × 30 by
//                                           default) opened: how long until the table shows
//                                           it, and the longest gap between two turns of the
//                                           window's events meanwhile
//
// Defaults: 2000 rows, no delay, 5 runs.

#include "BatchTiming.h"
#include "batch/DiskFile.h"
#include "batch/XlsxList.h"
#include "list/ListWindow.h"
#include "net/LargeBuffers.h"
#include "tools/demosite/DemoPages.h"
#include "tools/demosite/DemoSite.h"
#include "tools/loopback/LoopbackSite.h"

#include <QAccessible>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <xlsxwriter.h>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace xjt::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;
const QString kServiceBase = QStringLiteral("http://127.0.0.1:9/service/");

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::unique_ptr<loopback::LoopbackSite> SampleRowsSite(std::chrono::milliseconds delay) {
    auto demo = std::make_shared<demo::DemoSite>();
    return std::make_unique<loopback::LoopbackSite>([demo,
                                                     delay](const loopback::Request& request) {
        static const std::regex postsn("postsn=[0-9]+");
        const std::string raw = std::regex_replace(request.Raw(), postsn, "postsn=013469002773804");
        return loopback::Reply{.bytes = demo->Reply(QByteArray::fromStdString(raw)).toStdString(),
                               .delay = delay};
    });
}

QString ListFile(const QTemporaryDir& dir, int rows) {
    QFile list(dir.filePath(QStringLiteral("list.txt")));
    if (!list.open(QIODevice::WriteOnly))
        std::exit(1);
    for (int i = 0; i < rows; ++i)
        list.write(QByteArray::number(350000000000000LL + i) + '\n');
    return list.fileName();
}

// The window's OpenList, returning once the list is in the table.
void OpenNow(list::ListWindow& window, const QString& path) {
    window.OpenList(path);
    while (window.Reading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One run of the window to the end; `during` is called as it starts.
double WindowRun(const QString& base, const QString& list, const QTemporaryDir& dir, int rows,
                 const std::function<void(list::ListWindow&)>& during = {}) {
    list::ListWindow window({base, kServiceBase}, dir.filePath(QStringLiteral("runs")));
    window.pauseBox->setValue(0);
    window.show();
    OpenNow(window, list);
    if (window.Model().rowCount() != rows) {
        std::fprintf(stderr, "the list has %d rows\n", window.Model().rowCount());
        std::exit(1);
    }
    if (during)
        during(window);
    bool ended = false;
    QObject::connect(&window.Runner(), &list::ListRunner::Ended, [&] { ended = true; });
    const auto start = Clock::now();
    window.Start();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    if (window.Model().DoneCount() != rows || window.Model().FailedCount() != 0) {
        std::fprintf(stderr, "the run did %d rows, %d failed\n", window.Model().DoneCount(),
                     window.Model().FailedCount());
        std::exit(1);
    }
    window.close();
    return spent.count() / rows;
}

class PaintGaps : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto now = Clock::now();
            if (painted_)
                longest_ = std::max(longest_, Millis(now - last_).count());
            last_ = now;
            painted_ = true;
            ++paints_;
        }
        return false;
    }
    double longest_ = 0;
    int paints_ = 0;

private:
    Clock::time_point last_;
    bool painted_ = false;
};

void Gap(int rows, std::chrono::milliseconds delay, bool wholeTable) {
    const auto site = SampleRowsSite(delay);
    QTemporaryDir dir;
    const QString list = ListFile(dir, rows);
    PaintGaps gaps;
    // A zero timer runs at every turn of the window's events: the gaps between its calls are how
    // long the window could not repaint or take input. With `wholeTable` it also asks the table
    // to repaint whole at every turn, as when the user scrolls all the time; otherwise only what
    // the run changes is painted.
    QTimer turn;
    double longestTurn = 0;
    Clock::time_point lastTurn;
    bool turned = false;
    const double perLookup = WindowRun(
        QString::fromStdString(site->BaseUrl()), list, dir, rows, [&](list::ListWindow& window) {
            window.table->viewport()->installEventFilter(&gaps);
            QObject::connect(&turn, &QTimer::timeout, window.table->viewport(), [&] {
                const auto now = Clock::now();
                if (turned)
                    longestTurn = std::max(longestTurn, Millis(now - lastTurn).count());
                lastTurn = now;
                turned = true;
                if (wholeTable)
                    window.table->viewport()->update();
            });
            turn.start(0);
        });
    std::printf(
        "%d rows, site delay %lld ms, %s: %.0f us per lookup; longest gap between two "
        "turns of the window's events %.1f ms; %d paints, longest gap between two %.1f ms\n",
        rows, static_cast<long long>(delay.count()),
        wholeTable ? "the whole table repainted at every turn" : "what changes painted", perLookup,
        longestTurn, gaps.paints_, gaps.longest_);
}

long PeakKiB() {
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

// The site runs in a process of its own, so that what it keeps of every request does not count.
int Memory(int rows, const QString& base) {
    QTemporaryDir dir;
    WindowRun(base, ListFile(dir, rows), dir, rows);
    std::printf("%d rows: peak RSS %ld KiB\n", rows, PeakKiB());
    return 0;
}

// The demo site, but every result page `pageKiB` KiB of rows (a long value, then many rows).
std::unique_ptr<loopback::LoopbackSite> LargePageSite(int pageKiB) {
    if (pageKiB <= 0)
        return SampleRowsSite(std::chrono::milliseconds(0));
    demo::Rows rows{{QStringLiteral("设备型号"), QString(512 * 1024, u'x')}};
    QByteArray body;
    for (int row = 0; body.size() < qsizetype(pageKiB) * 1024; ++row) {
        for (int more = 0; more < 1000; ++more)
            rows.emplace_back(QStringLiteral("项目%1").arg(rows.size()), QString(40, u'y'));
        body = demo::Gbk(demo::DeviceRowsTable(rows));
    }
    const std::string page = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\n"
                             "Content-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body.toStdString();
    auto demo = std::make_shared<demo::DemoSite>();
    return std::make_unique<loopback::LoopbackSite>([demo, page](const loopback::Request& request) {
        if (request.Target().starts_with("/result"))
            return loopback::Reply{.bytes = page};
        return loopback::Reply{
            .bytes = demo->Reply(QByteArray::fromStdString(request.Raw())).toStdString()};
    });
}

#ifdef Q_OS_UNIX
// The demo site in a child process, started before anything of Qt's runs threads; its address.
QString SiteProcess(pid_t& child, int pageKiB = 0) {
    int address[2];
    if (pipe(address) != 0)
        std::exit(1);
    child = fork();
    if (child == 0) {
        close(address[0]);
        const auto site = LargePageSite(pageKiB);
        const std::string base = site->BaseUrl() + "\n";
        if (write(address[1], base.data(), base.size()) != static_cast<ssize_t>(base.size()))
            _exit(1);
        for (;;)
            pause();
    }
    close(address[1]);
    char base[128] = {};
    if (read(address[0], base, sizeof base - 1) <= 0)
        std::exit(1);
    return QString::fromLatin1(base).trimmed();
}
#endif

int Pages(int lookups, const QString& base, int pageKiB) {
    QTemporaryDir dir;
    const auto start = Clock::now();
    BatchMicrosPerLookup(base, ListFile(dir, lookups), dir.filePath(QStringLiteral("table.jsonl")),
                         lookups);
    std::printf("%d lookups of %d KiB pages: peak RSS %ld KiB, %.0f s\n", lookups, pageKiB,
                PeakKiB(), Millis(Clock::now() - start).count() / 1000);
    return 0;
}

int Scroll(int rows) {
    QTemporaryDir dir;
    list::ListWindow window({QStringLiteral("http://127.0.0.1:9/"), kServiceBase},
                            dir.filePath(QStringLiteral("runs")));
    window.show();
    OpenNow(window, ListFile(dir, rows));
    for (int row = 0; row < rows; ++row) {
        batch::BatchRecord record;
        record.identifier = window.Model().Row(row).identifier;
        record.outcome = LookupOutcome::Rows;
        for (int label = 0; label < 8; ++label)
            record.rows.emplace_back(QStringLiteral("项目%1").arg(label),
                                     QStringLiteral("值 %1 / %2").arg(row).arg(label));
        window.Model().SetDone(row, std::move(record));
    }
    QCoreApplication::processEvents();
    QScrollBar* bar = window.table->verticalScrollBar();
    std::vector<double> paints;
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        const auto start = Clock::now();
        bar->setValue(value);
        window.table->viewport()->repaint();
        paints.push_back(Millis(Clock::now() - start).count());
    }
    const double longest = *std::max_element(paints.begin(), paints.end());
    std::printf("%d rows with %d columns, %zu pages scrolled: repaint median %.2f ms, longest "
                "%.2f ms; peak RSS %ld KiB\n",
                rows, window.Model().columnCount(), paints.size(), Median(paints), longest,
                PeakKiB());
    return 0;
}

int Time(int rows, int runs) {
    const auto site = SampleRowsSite(std::chrono::milliseconds(0));
    const QString base = QString::fromStdString(site->BaseUrl());
    QTemporaryDir dir;
    const QString list = ListFile(dir, rows);
    const QString csv = dir.filePath(QStringLiteral("table.csv"));
    // The window's journal holds each record as a JSON line, panes and all: the batch writing
    // JSON Lines puts as much on the disk for each lookup.
    const QString jsonLines = dir.filePath(QStringLiteral("table.jsonl"));
    BatchMicrosPerLookup(base, list, csv, rows); // warm-up
    std::vector<double> window;
    std::vector<double> batchedCsv;
    std::vector<double> batchedJson;
    for (int run = 0; run < runs; ++run) {
        // They take turns at going first, so none always finds the site warmed up.
        if (run % 2 == 1) {
            batchedCsv.push_back(BatchMicrosPerLookup(base, list, csv, rows));
            batchedJson.push_back(BatchMicrosPerLookup(base, list, jsonLines, rows));
        }
        window.push_back(WindowRun(base, list, dir, rows));
        if (run % 2 == 0) {
            batchedJson.push_back(BatchMicrosPerLookup(base, list, jsonLines, rows));
            batchedCsv.push_back(BatchMicrosPerLookup(base, list, csv, rows));
        }
    }
    std::printf("%d rows, %d runs, mean microseconds per lookup over a run\n", rows, runs);
    std::printf("xunjitong-batch (CSV), median run          %10.0f\n", Median(batchedCsv));
    std::printf("xunjitong-batch (JSON Lines), median run   %10.0f\n", Median(batchedJson));
    std::printf("the list window, median run                %10.0f\n", Median(window));
    std::printf("ratio to the CSV run                       %9.2fx\n",
                Median(window) / Median(batchedCsv));
    std::printf("ratio to the JSON Lines run                %9.2fx\n",
                Median(window) / Median(batchedJson));
    return 0;
}

// Calls `turned` at every turn of the window's events and keeps the longest gap between two.
class TurnGaps {
public:
    TurnGaps() {
        QObject::connect(&turn_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            if (turned_)
                longest_ = std::max(longest_, Millis(now - last_).count());
            last_ = now;
            turned_ = true;
        });
        turn_.start(0);
    }
    double Longest() const { return longest_; }

private:
    QTimer turn_;
    double longest_ = 0;
    Clock::time_point last_;
    bool turned_ = false;
};

int Paste(int rows) {
    QTemporaryDir dir;
    list::ListWindow window({QStringLiteral("http://127.0.0.1:9/"), kServiceBase},
                            dir.filePath(QStringLiteral("runs")));
    window.show();
    QString text;
    for (int i = 0; i < rows; ++i)
        text += QString::number(350000000000000LL + i) + u'\n';
    QCoreApplication::processEvents();
    TurnGaps gaps;
    for (const auto end = Clock::now() + std::chrono::milliseconds(50); Clock::now() < end;)
        QCoreApplication::processEvents();
    const auto start = Clock::now();
    QTimer::singleShot(0, &window, [&] { window.PasteList(text); });
    while (window.Model().rowCount() < rows)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double shown = Millis(Clock::now() - start).count();
    for (const auto end = Clock::now() + std::chrono::milliseconds(200); Clock::now() < end;)
        QCoreApplication::processEvents();
    std::printf("%d identifiers pasted: in the table after %.0f ms; longest gap between two turns "
                "of the window's events %.1f ms\n",
                rows, shown, gaps.Longest());
    return 0;
}

// What a screen reader does when told of a change in the table: it looks at the table and the
// cells around the change.
void ReadTheTable(QAccessibleEvent* event) {
    QAccessibleInterface* face = event->accessibleInterface();
    if (!face)
        return;
    if (QAccessibleTableInterface* table = face->tableInterface()) {
        const int rows = std::min(table->rowCount(), 40);
        for (int row = 0; row < rows; ++row)
            if (QAccessibleInterface* cell = table->cellAt(row, list::ListModel::kStatus))
                (void)cell->text(QAccessible::Name);
    }
}

int Sort(int rows) {
    const auto site = SampleRowsSite(std::chrono::milliseconds(0));
    QTemporaryDir dir;
    const QString list = ListFile(dir, rows);
    QAccessible::installUpdateHandler(ReadTheTable);
    std::unique_ptr<TurnGaps> gaps;
    const double perLookup = WindowRun(
        QString::fromStdString(site->BaseUrl()), list, dir, rows, [&](list::ListWindow& window) {
            window.table->sortByColumn(list::ListModel::kStatus, Qt::AscendingOrder);
            // The table read once, as a screen reader does when it comes to it.
            QAccessibleEvent focus(window.table, QAccessible::Focus);
            ReadTheTable(&focus);
            gaps = std::make_unique<TurnGaps>();
        });
    QAccessible::installUpdateHandler(nullptr);
    std::printf("%d rows sorted by 状态 during a run, an accessibility client reading the table: "
                "%.0f us per lookup; longest gap between two turns of the window's events "
                "%.1f ms\n",
                rows, perLookup, gaps->Longest());
    return 0;
}

int SlowSync(int rows, int syncMs) {
    batch::SetBeforeSync(
        [syncMs] { std::this_thread::sleep_for(std::chrono::milliseconds(syncMs)); });
    const auto site = SampleRowsSite(std::chrono::milliseconds(0));
    QTemporaryDir dir;
    const QString list = ListFile(dir, rows);
    // Taking a list writes its run's files on the window's thread, once.
    double taking = 0;
    {
        list::ListWindow window({QStringLiteral("http://127.0.0.1:9/"), kServiceBase},
                                dir.filePath(QStringLiteral("taken")));
        const auto start = Clock::now();
        window.OpenList(list);
        taking = Millis(Clock::now() - start).count();
    }
    std::unique_ptr<TurnGaps> gaps;
    const double perLookup =
        WindowRun(QString::fromStdString(site->BaseUrl()), list, dir, rows,
                  [&](list::ListWindow&) { gaps = std::make_unique<TurnGaps>(); });
    std::printf("%d rows, every sync to the disk %d ms slower: %.0f us per lookup; longest gap "
                "between two turns of the window's events %.1f ms during the run; the list "
                "taken in %.0f ms\n",
                rows, syncMs, perLookup, gaps->Longest(), taking);
    return 0;
}

int Open(int rows, int columns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.xlsx"));
    {
        lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        for (int row = 0; row < rows; ++row) {
            worksheet_write_string(sheet, static_cast<lxw_row_t>(row), 0,
                                   QStringLiteral("3569380356%1")
                                       .arg(row, 5, 10, QLatin1Char('0'))
                                       .toUtf8()
                                       .constData(),
                                   nullptr);
            for (int column = 1; column < columns; ++column)
                worksheet_write_string(
                    sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                    QStringLiteral("备注%1-%2").arg(row).arg(column).toUtf8().constData(), nullptr);
        }
        if (workbook_close(workbook) != LXW_NO_ERROR) {
            std::fprintf(stderr, "the workbook could not be written\n");
            return 1;
        }
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const auto previewStart = Clock::now();
    const bool previewed = !batch::ReadXlsxPreview(bytes, 8, 26).rows.isEmpty();
    const double preview = Millis(Clock::now() - previewStart).count();
    const auto readStart = Clock::now();
    const bool read = list::ReadColumn(list::OpenListFile(path), 1).identifiers.size() == rows;
    const double reading = Millis(Clock::now() - readStart).count();
    list::ListWindow window({QStringLiteral("http://127.0.0.1:9/"), kServiceBase},
                            dir.filePath(QStringLiteral("runs")));
    window.SetColumnChooser([](const list::PreviewRows&) { return std::optional<int>(1); });
    window.show();
    Clock::time_point start;
    QTimer turn;
    double longestTurn = 0;
    Clock::time_point lastTurn;
    bool turned = false;
    QObject::connect(&turn, &QTimer::timeout, &window, [&] {
        const auto now = Clock::now();
        if (turned)
            longestTurn = std::max(longestTurn, Millis(now - lastTurn).count());
        lastTurn = now;
        turned = true;
    });
    turn.start(0);
    double took = 0;
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, &window, [&] {
        if (took > 0 || window.Reading() || window.Model().rowCount() != rows)
            return;
        took = Millis(Clock::now() - start).count();
        QTimer::singleShot(50, qApp, &QCoreApplication::quit);
    });
    shown.start(1);
    QTimer::singleShot(50, &window, [&] {
        start = Clock::now();
        window.OpenList(path);
    });
    QApplication::exec();
    std::printf("%d × %d workbook (%lld bytes): its column preview %.0f ms, read whole %.0f ms; "
                "opened in the window in %.0f ms, %d rows; longest gap between two turns of the "
                "window's events %.1f ms\n",
                rows, columns, static_cast<long long>(bytes.size()), preview, reading, took,
                window.Model().rowCount(), longestTurn);
    return previewed && read && window.Model().rowCount() == rows ? 0 : 1;
}

} // namespace
} // namespace xjt::bench

int main(int argc, char** argv) {
    // As the programs do, so that the figures are theirs.
    xjt::ReturnLargeBlocksToTheSystem();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* mode = argc > 1 ? argv[1] : "gap";
#ifdef Q_OS_UNIX
    if (std::strcmp(mode, "memory") == 0) {
        pid_t site = 0;
        const QString base = xjt::bench::SiteProcess(site, argc > 3 ? std::atoi(argv[3]) : 0);
        QApplication app(argc, argv);
        const int status =
            xjt::bench::Memory(argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000, base);
        kill(site, SIGTERM);
        waitpid(site, nullptr, 0);
        return status;
    }
    if (std::strcmp(mode, "pages") == 0) {
        const int pageKiB = argc > 3 ? std::atoi(argv[3]) : 9216;
        pid_t site = 0;
        const QString base = xjt::bench::SiteProcess(site, pageKiB);
        QCoreApplication app(argc, argv);
        const int status =
            xjt::bench::Pages(argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000, base, pageKiB);
        kill(site, SIGTERM);
        waitpid(site, nullptr, 0);
        return status;
    }
    if (std::strcmp(mode, "site") == 0) {
        const auto site = xjt::bench::LargePageSite(argc > 2 ? std::atoi(argv[2]) : 9216);
        std::printf("%s\n", site->BaseUrl().c_str());
        std::fflush(stdout);
        for (;;)
            pause();
    }
#endif
    QApplication app(argc, argv);
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    const int third = argc > 3 ? std::atoi(argv[3]) : -1;
    if (std::strcmp(mode, "gap") == 0) {
        for (const bool wholeTable : {false, true})
            xjt::bench::Gap(rows, std::chrono::milliseconds(std::max(0, third)), wholeTable);
        return 0;
    }
    if (std::strcmp(mode, "scroll") == 0)
        return xjt::bench::Scroll(argc > 2 ? rows : 10000);
    if (std::strcmp(mode, "paste") == 0)
        return xjt::bench::Paste(argc > 2 ? rows : 100000);
    if (std::strcmp(mode, "sort") == 0)
        return xjt::bench::Sort(rows);
    if (std::strcmp(mode, "sync") == 0)
        return xjt::bench::SlowSync(argc > 2 ? rows : 200, third >= 0 ? third : 100);
    if (std::strcmp(mode, "open") == 0)
        return xjt::bench::Open(argc > 2 ? rows : 50000, third > 0 ? third : 30);
    if (std::strcmp(mode, "time") == 0)
        return xjt::bench::Time(rows, third > 0 ? third : 5);
    std::fprintf(stderr,
                 "usage: xjt_list_bench gap|memory|time|scroll|paste|sort|sync|open|pages|site "
                 "[rows] [delay_ms|runs|columns|kib]\n");
    return 2;
}
