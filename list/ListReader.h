#pragma once

#include "ListReading.h"
#include "RunJournal.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace xjt::list {

// Reads a list brought into the window on a thread of its own, so that the window goes on
// painting and answering while a large workbook or paste is read: the file and its first rows
// there, the column asked for here (between the two), the column read there again. The list is
// handed back by Read, on the window's thread; a read given up (Cancel, or a new one) hands
// nothing back.
class ListReader : public QObject {
    Q_OBJECT
public:
    explicit ListReader(ColumnChooser choose, QObject* parent = nullptr);
    // Gives up a read under way and waits for its thread (it stops at the next cell).
    ~ListReader() override;

    void ReadFile(const QString& path);
    void ReadText(const QString& text);
    // The run a list read is taken into, made away from the window too (its folder, its list and
    // the list's own rows reach the disk): handed to `made` here, with why not when it could not
    // be made. A run given up (Cancel, a new read) is removed and `made` never called.
    using MadeRun = std::function<void(std::unique_ptr<RunJournal> run, const QString& error)>;
    void MakeRun(const QString& root, const ReadList& list, MadeRun made);
    void Cancel();
    bool Busy() const { return busy_; }
    void SetColumnChooser(ColumnChooser choose) { choose_ = std::move(choose); }

signals:
    void Read(const xjt::list::ReadList& list);
    void BusyChanged(bool busy);
    // Choosing the column failed (an exception): what failed; nothing is read.
    void Failed(const QString& what);

private:
    using Opening = std::function<OpenedList()>;
    void Begin(Opening open);
    void Choose(quint64 read, const std::shared_ptr<const OpenedList>& opened);
    void Finish(quint64 read, const ReadList& list);
    void Fail(quint64 read, const QString& what);
    void StopThread();
    template <typename Step> void RunStep(Step&& step);
    void SetBusy(bool busy);

    ColumnChooser choose_;
    std::unique_ptr<QThread> thread_; // the read's current step, while it runs
    std::atomic<bool> stop_{false};
    quint64 current_ = 0; // the read whose results are taken; each new one (and Cancel) counts up
    bool busy_ = false;
};

} // namespace xjt::list
