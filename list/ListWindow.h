#pragma once

#include "ListModel.h"
#include "ListReader.h"
#include "ListRunner.h"
#include "RowFilter.h"
#include "RunJournal.h"
#include "TaskbarProgress.h"
#include "batch/BatchLookup.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <exception>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace xjt::list {

// The list window: a list brought in (a file, a drop, a paste), shown as a table, looked up row
// by row with 开始, 暂停, 继续 and 停止, its failures asked again, its table exported. Every
// finished lookup is in the run's journal before the next one starts.
class ListWindow : public QMainWindow {
    Q_OBJECT
public:
    // `journalRoot`: where runs are kept (RunJournal::Root() in the program).
    ListWindow(batch::LookupSite site, QString journalRoot, QWidget* parent = nullptr);
    ~ListWindow() override;

    // Asks whether to go on with a run a crash or a kill left unfinished, and restores it on
    // yes. True when it did.
    bool OfferUnfinishedRun();
    // A list file, as 打开…, a drop or the command line bring it in. The list is read away from
    // the window's events (ListReader) and taken once read: Reading() until then.
    void OpenList(const QString& path);
    // Text as Ctrl+V pastes it, read as a file is.
    void PasteList(const QString& text);
    bool Reading() const { return reader_.Busy() || taking_ || filled_ < filling_.size(); }
    // 导出 Excel 表格… without its file dialog. True when written.
    bool ExportTo(const QString& path);
    // Ctrl+C: the selected rows on the clipboard.
    void CopySelectedRows();

    void Start();
    // 补上开头的0: every IMEI of the list that lost its leading 0 gets it back, before the run.
    void RestoreLeadingZeros();
    // 重新查询失败的: the failed rows waiting again, then run.
    void AskFailedAgain();

    ListModel& Model() { return model_; }
    ListRunner& Runner() { return *runner_; }
    RowFilter& Filter() { return filter_; }
    const RunJournal* Journal() const { return journal_.get(); }
    // The column picker tests answer; the real dialog unless set.
    void SetColumnChooser(ColumnChooser choose) { reader_.SetColumnChooser(std::move(choose)); }

    QTableView* table;
    QPushButton* openButton;
    QPushButton* startButton;
    QPushButton* pauseButton;
    QPushButton* continueButton;
    QPushButton* stopButton;
    QPushButton* againButton;
    QPushButton* exportButton;
    QDoubleSpinBox* pauseBox;
    QComboBox* showBox;
    QProgressBar* progress;
    QLabel* inFlightLabel;
    QLabel* timeLabel;
    QLabel* failedLabel;
    QPlainTextEdit* notes;
    QPushButton* zeroButton; // shown while the list has IMEIs that lost their leading 0

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Runs one of the window's handlers so that no exception leaves it (Qt's event and signal
    // code lets none pass): what failed is said in the window, and the run and its data stay.
    template <typename Handler> void Guard(Handler&& handler) noexcept {
        try {
            handler();
        } catch (const std::exception& failure) {
            SayFailure(QString::fromLocal8Bit(failure.what()));
        } catch (...) {
            SayFailure(QStringLiteral("未知错误"));
        }
    }
    // For connect(): OBJECT's SLOT, guarded.
    template <typename Object, typename... Args>
    auto Guarded(Object* object, void (Object::*slot)(Args...)) {
        return [this, object, slot](Args... args) { Guard([&] { (object->*slot)(args...); }); };
    }
    void SayFailure(const QString& what) noexcept;
    void BuildControls();
    void PlaceControls();
    void BindActions();
    void ChooseFileToOpen();
    void ChooseFileToExport();
    void TakeList(const ReadList& list);
    void TakeWithNewJournal(const ReadList& list);
    void BindReading();
    void ShowReading();
    void StopClicked();
    void FillTable(const QStringList& identifiers);
    void FillStep();
    bool Replace(const QStringList& identifiers);
    void Queue(const QStringList& identifiers);
    void ShowNotes(const QStringList& lines);
    void OfferLeadingZeros(const QStringList& lostZeros);
    void OpenOfferPage(const QModelIndex& index);
    void UpdateControls();
    void UpdateProgress();
    void RunEnded();
    void SayTheSiteIsDown(int failures);
    QString InFlightWords() const;
    bool EnsureJournal();

    batch::LookupSite site_;
    QString journalRoot_;
    ListModel model_;
    RowFilter filter_;
    std::unique_ptr<RunJournal> journal_;
    ListRunner* runner_;
    TaskbarProgress taskbar_;
    ListReader reader_; // before the window's other parts go, its thread ends
    QTimer clock_;
    QElapsedTimer sinceProgress_;
    bool closeWhenEnded_ = false;
    QStringList lostZeros_; // as in the list, before their 0 is put back
    QStringList filling_;   // a list entering the table, in steps; up to filled_ it is in
    qsizetype filled_ = 0;
    bool taking_ = false; // the list read waits a turn for the journal made for it
    QTimer fill_;
};

} // namespace xjt::list
