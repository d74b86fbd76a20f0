#include "ListFixture.h"

#include "list/ColumnDialog.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>

namespace xjt::list::test {

void ListTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    site = std::make_unique<TestSite>();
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
        const Step& step = steps_[next_];
        if (!step.when(std::chrono::milliseconds(sinceLast_.elapsed())))
            return;
        acting_ = true;
        ++next_;
        step.action();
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
        answered_ = true;
        if (look)
            look(*dialog);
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
