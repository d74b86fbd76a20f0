#include "ListReader.h"

#include "batch/BatchLookup.h"

#include <exception>

namespace xjt::list {

namespace {

ReadList ReadFailed(const QString& why) {
    ReadList read;
    read.error = QStringLiteral("无法读取这个清单：%1").arg(why);
    return read;
}

ReadList NoColumn() {
    ReadList read;
    read.cancelled = true;
    return read;
}

// What a read's thread does, no exception leaving it (that would end the program).
template <typename Result, typename Step, typename Failed>
Result Guarded(Step&& step, Failed&& failed) noexcept {
    try {
        return step();
    } catch (const std::exception& failure) {
        return failed(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        return failed(QStringLiteral("未知错误"));
    }
}

// A run made for a list, removed unless the window takes it.
struct MadeFor {
    std::unique_ptr<RunJournal> run;
    QString error;
    ~MadeFor() {
        if (run)
            run->Remove();
    }
};

} // namespace

ListReader::ListReader(ColumnChooser choose, QObject* parent)
    : QObject(parent)
    , choose_(std::move(choose)) {}

ListReader::~ListReader() {
    StopThread();
}

void ListReader::ReadFile(const QString& path) {
    Begin([path] { return OpenListFile(path); });
}

void ListReader::ReadText(const QString& text) {
    Begin([text] { return OpenListText(text); });
}

void ListReader::Cancel() {
    ++current_;
    StopThread();
    SetBusy(false);
}

void ListReader::StopThread() {
    if (!thread_)
        return;
    stop_ = true;
    thread_->wait();
    thread_.reset();
    stop_ = false;
}

template <typename Step> void ListReader::RunStep(Step&& step) {
    thread_.reset(QThread::create(std::forward<Step>(step)));
    thread_->start();
}

void ListReader::SetBusy(bool busy) {
    if (busy_ == busy)
        return;
    busy_ = busy;
    emit BusyChanged(busy);
}

void ListReader::Begin(Opening open) {
    Cancel();
    const quint64 read = current_;
    SetBusy(true);
    RunStep([this, read, open = std::move(open)] {
        const auto opened =
            std::make_shared<const OpenedList>(Guarded<OpenedList>(open, [](QString why) {
                OpenedList failed;
                failed.error = ReadFailed(why).error;
                return failed;
            }));
        QMetaObject::invokeMethod(
            this, [this, read, opened] { Choose(read, opened); }, Qt::QueuedConnection);
    });
}

void ListReader::Choose(quint64 read, const std::shared_ptr<const OpenedList>& opened) {
    if (read != current_)
        return;
    StopThread();
    if (!opened->error.isEmpty()) {
        ReadList failed;
        failed.error = opened->error;
        Finish(read, failed);
        return;
    }
    // The column dialog waits on the user; the read may be given up meanwhile.
    std::optional<int> column;
    try {
        column = ColumnToRead(*opened, choose_);
    } catch (const std::exception& failure) {
        Fail(read, QString::fromLocal8Bit(failure.what()));
        return;
    } catch (...) {
        Fail(read, QStringLiteral("未知错误"));
        return;
    }
    if (read != current_)
        return;
    if (!column) {
        Finish(read, NoColumn());
        return;
    }
    // The step's lambda is let go on this thread: what it holds of the list goes with the thread.
    RunStep([this, read, held = opened, column = *column]() mutable {
        const batch::StopFlag stop(stop_);
        ReadList list =
            Guarded<ReadList>([&] { return ReadColumn(*held, column, &stop); }, ReadFailed);
        held.reset();
        QMetaObject::invokeMethod(
            this, [this, read, list = std::move(list)] { Finish(read, list); },
            Qt::QueuedConnection);
    });
}

void ListReader::MakeRun(const QString& root, const ReadList& list, MadeRun made) {
    Cancel();
    const quint64 read = current_;
    SetBusy(true);
    RunStep([this, read, root, identifiers = list.identifiers, source = list.path,
             sheet = list.sheet, made = std::move(made)] {
        auto run = std::make_shared<MadeFor>();
        Guarded<void>(
            [&] {
                run->run = RunJournal::Create(root, run->error);
                if (run->run)
                    run->error = run->run->Begin(identifiers, source, sheet);
            },
            [&](const QString& why) { run->error = why; });
        if (!run->error.isEmpty() && run->run) {
            run->run->Remove();
            run->run.reset();
        }
        QMetaObject::invokeMethod(
            this,
            [this, read, run, made] {
                if (read != current_)
                    return;
                StopThread();
                SetBusy(false);
                made(std::move(run->run), run->error);
            },
            Qt::QueuedConnection);
    });
}

void ListReader::Fail(quint64 read, const QString& what) {
    if (read != current_)
        return;
    SetBusy(false);
    emit Failed(what);
}

void ListReader::Finish(quint64 read, const ReadList& list) {
    if (read != current_)
        return;
    StopThread();
    SetBusy(false);
    emit Read(list);
}

} // namespace xjt::list
