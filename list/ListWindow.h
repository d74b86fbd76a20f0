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
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QUrl;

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

    // Offers the newest kept run (one a crash, a kill or a close left unfinished, or finished and
    // not exported): 继续 restores it and goes on with it, 稍后 keeps it, 丢弃 removes it once
    // confirmed (and the next kept run is offered). True when a run was restored.
    bool OfferKeptRun();
    // Restores the kept run in `folder` (as 最近的查询 does) and goes on with it when it is not
    // finished; the window's own run stays kept. True when it did.
    bool OpenKeptRun(const QString& folder);
    // A list file, as 打开…, a drop or the command line bring it in. The list is read away from
    // the window's events (ListReader) and taken once read: Reading() until then.
    void OpenList(const QString& path);
    // Text as Ctrl+V pastes it, read as a file is.
    void PasteList(const QString& text);
    // A list read, its run made or the list entering the table.
    bool Reading() const;
    // Which rows an export holds: all that are done, or those 显示 shows.
    enum class ExportRows { All, Shown };
    // 导出… without its file dialog. True when written.
    bool ExportTo(const QString& path, ExportRows rows = ExportRows::All);
    // The rows 导出… writes: asks when 显示 leaves some out.
    ExportRows RowsToExport();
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
    // How the window draws the user's eye when a run ends behind other windows; the taskbar's
    // or desktop's alert (QApplication::alert) unless set.
    void SetAlert(std::function<void(QWidget*)> alert) { alert_ = std::move(alert); }
    // How an exported table or its folder is opened; the desktop's (QDesktopServices) unless set.
    void SetOpener(std::function<bool(const QUrl&)> open) { open_ = std::move(open); }
    // Sized to fit `available` (a screen's free area) at most.
    void FitInto(const QRect& available);

    QTableView* table;
    QPushButton* openButton;
    QPushButton* recentButton;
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
    QLabel* detailLabel;  // the selected row's full sentence
    QLabel* summaryLabel; // what the last run found, how long it took, where it was exported
    QPushButton* openExportButton; // after an export: the table, and the folder it is in
    QPushButton* openFolderButton;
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
    void OpenExported(bool folder);
    // True when the table may show another list: it is empty, or the user says so.
    bool AskToReplace();
    void Replace(const ReadList& list, std::function<void()> taken);
    // True when `next` (empty: `error` says why) is the window's run now.
    bool TakeRun(std::unique_ptr<RunJournal> next, const QString& error);
    void BindReading();
    void ShowReading();
    void StopClicked();
    void FillTable(const QStringList& identifiers);
    void FillStep();
    void StopFilling();
    void Queue(const QStringList& identifiers);
    void ShowNotes(const QStringList& lines);
    void OfferLeadingZeros(const QStringList& lostZeros);
    void OpenOfferPage(const QModelIndex& index);
    void UpdateControls();
    void UpdateProgress();
    void RunEnded();
    void FillRecentMenu();
    void DiscardKeptRun(const QString& folder);
    bool JournalDoneWith() const;
    void ReleaseJournal();
    void UpdateShowBox();
    void ShowChosenRows();
    void UpdateDetail();
    void UpdateTime(ListRunner::State state);
    QString KindCounts() const;
    void ShowSummary();
    void SayTheSiteIsDown(int failures);
    QString InFlightWords() const;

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
    std::function<void(QWidget*)> alert_;
    std::function<bool(const QUrl&)> open_;
    QString exported_;                     // the last export's path
    std::chrono::milliseconds runTime_{0}; // as last shown
    int doneAtStart_ = 0;
    QString summary_; // the last run's, without where it was exported
    QString lastExport_;
    bool closeWhenEnded_ = false;
    QStringList lostZeros_; // as in the list, before their 0 is put back
    QStringList filling_;   // a list entering the table, in steps; up to filled_ it is in
    qsizetype filled_ = 0;
    QTimer fill_;
};

} // namespace xjt::list
