/*
 * Drives a real ListWindow from test code and reads back what it leaves behind. The window works
 * through its event loop, so the waits here keep events running until a condition holds or a limit
 * passes. A test makes its site first, then the window, then opens or pastes a list and runs it.
 * DuringRun and AnswerColumnDialog act from timers inside whatever loop is running, so they must
 * exist before the call they are to act in, and their destructors fail the test if they had no
 * chance to.
 */
#include "ListFixture.h"

#include "batch/CsvReader.h"

#include <QBuffer>

#include "list/ColumnDialog.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>

namespace xjt::list::test {

// Ten fixed digits and i padded to five make 15: i = 7 gives 359000000000007. The numbers stay
// distinct, but their last digit is not computed as a check digit.
QStringList Devices(int count) {
    QStringList devices;
    for (int i = 0; i < count; ++i)
        devices << QStringLiteral("3590000000%1").arg(i, 5, 10, QLatin1Char('0'));
    return devices;
}

TestSite::Override SlowSite(std::chrono::milliseconds delay) {
    return [delay](const loopback::Request& request, int number) -> std::optional<loopback::Reply> {
        loopback::Reply reply =
            request.head.starts_with("POST ")
                ? batch::test::DeviceRowsPage({{QStringLiteral("型号"), QStringLiteral("iPhone")}})
                : batch::test::TokenPage(QStringLiteral("t%1").arg(number));
        // Both kinds of page are late, so a lookup that asks for a token and then its result takes
        // at least twice the delay, 40 ms by default.
        reply.delay = delay;
        return reply;
    };
}

// Counts newlines, so a last line cut off before its end does not count, nor does a file that
// cannot be opened.
int JournalLinesUnder(const QString& root) {
    int lines = 0;
    QDirIterator runs(root, {QStringLiteral("records.jsonl")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (runs.hasNext()) {
        QFile file(runs.next());
        if (file.open(QIODevice::ReadOnly))
            lines += static_cast<int>(file.readAll().count('\n'));
    }
    return lines;
}

void ListTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    site = std::make_unique<TestSite>();
}

// The first three bytes go unchecked, so the table must begin with a UTF-8 byte order mark.
QList<QStringList> CsvRecords(QByteArray bytes) {
    bytes.remove(0, 3); // the BOM
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    batch::CsvReader reader(buffer);
    QList<QStringList> records;
    while (const auto record = reader.Next()) {
        QStringList fields;
        for (const QByteArray& field : record->fields)
            fields << QString::fromUtf8(field);
        records << fields;
    }
    return records;
}

std::unique_ptr<ListWindow>
ListTest::MakeWindow(std::optional<std::chrono::milliseconds> readTimeout) const {
    auto window = std::make_unique<ListWindow>(
        batch::LookupSite{site->Base(), batch::test::kServiceBase, readTimeout}, JournalRoot());
    // A breach of the rules ends the test program, naming it.
    for (QAbstractItemModel* model :
         std::initializer_list<QAbstractItemModel*>{&window->Model(), &window->Filter()})
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal,
                                     window.get());
    window->pauseBox->setValue(0);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

// The condition is asked before the deadline, so one that already holds succeeds even with a limit
// of 0.
bool ListTest::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(1);
    }
    return true;
}

namespace {

void WaitForTheList(ListWindow& window, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    while (window.Reading() && !deadline.hasExpired())
        QTest::qWait(1);
    EXPECT_FALSE(window.Reading()) << "the list was not read within " << limit.count() << " ms";
}

} // namespace

void OpenListNow(ListWindow& window, const QString& path, std::chrono::milliseconds limit) {
    window.OpenList(path);
    WaitForTheList(window, limit);
}

void PasteListNow(ListWindow& window, const QString& text, std::chrono::milliseconds limit) {
    window.PasteList(text);
    WaitForTheList(window, limit);
}

bool ListTest::RunToEnd(ListWindow& window, std::chrono::milliseconds limit) {
    // The spy comes before Start, or an end signalled inside Start would be missed. The limit
    // counts from Start's return.
    QSignalSpy ended(&window.Runner(), &ListRunner::Ended);
    window.Start();
    return WaitFor([&] { return !ended.isEmpty(); }, limit);
}

QStringList ListTest::Column(const ListModel& model, int column) {
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row)
        cells << model.index(row, column).data().toString();
    return cells;
}

QList<QByteArray> ListTest::JournalLines(const ListWindow& window) {
    QFile file(QDir(window.Journal()->Folder()).filePath(QStringLiteral("records.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // The newline after the last record leaves an empty piece: "a\nb\n" splits into a, b and
    // nothing.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

DuringRun::DuringRun() {
    sinceLast_.start();
    poll_.setInterval(2);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        // An action may itself run events (a click, a box): the next step waits for it.
        if (acting_ || Done())
            return;
        // This refers into steps_, so an action must not call Then: a growing vector could move
        // the step being run.
        const Step& step = steps_[next_];
        if (!step.when(std::chrono::milliseconds(sinceLast_.elapsed())))
            return;
        acting_ = true;
        ++next_;
        step.action();
        // Restarted after the action, so the time the action took does not count for the next
        // step's condition.
        sinceLast_.restart();
        acting_ = false;
    });
    poll_.start();
}

DuringRun::~DuringRun() {
    if (!Done())
        ADD_FAILURE() << "step " << next_ + 1 << " of " << steps_.size() << " was never taken";
}

DuringRun& DuringRun::Then(Condition when, std::function<void()> action) {
    steps_.push_back({std::move(when), std::move(action)});
    return *this;
}

DuringRun& DuringRun::Then(std::function<bool()> when, std::function<void()> action) {
    return Then([when = std::move(when)](std::chrono::milliseconds) { return when(); },
                std::move(action));
}

AnswerColumnDialog::AnswerColumnDialog(int column, std::function<void(ColumnDialog&)> look) {
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this, column, look] {
        auto* dialog = qobject_cast<ColumnDialog*>(QApplication::activeModalWidget());
        if (!dialog || answered_)
            return;
        // Set before look runs: if look lets events through, the timer must not answer a second
        // time.
        answered_ = true;
        if (look)
            look(*dialog);
        // Columns count from 1, the box's entries from 0: column 2 is entry 1. look has run by now
        // and saw the dialog's own choice.
        dialog->columnBox()->setCurrentIndex(column - 1);
        dialog->accept();
    });
    poll_.start();
}

AnswerColumnDialog::~AnswerColumnDialog() {
    if (!answered_)
        ADD_FAILURE() << "no column dialog showed";
}

} // namespace xjt::list::test
