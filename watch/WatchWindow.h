#pragma once

#include "AutostartEntry.h"
#include "HistoryDatabase.h"
#include "Watcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>

namespace xjt::watch {

// Where the window keeps and finds things, and what it may use of the desktop; tests give their
// own.
struct WatchPlace {
    QString historyPath;
    QString autostartFolder; // empty: the desktop's own
    QString program;         // what the autostart entry starts
    bool tray = true;        // false: as on a desktop without a system tray
    // Where a report or table goes; empty when the user gave up. The default asks with Qt's
    // file dialog (or, where Qt is built without it, takes the Documents folder).
    std::function<QString(const QString& suggested, const QString& filter)> chooseSavePath;
};

// 青石寻机通 · 动态提醒: the watched devices, each one's history with its changes marked, the
// schedule's settings, alerts through the tray (or the window itself), the reports.
class WatchWindow : public QWidget {
    Q_OBJECT
public:
    WatchWindow(WatchPlace place, batch::LookupSite site, const WatchClock& clock,
                QWidget* parent = nullptr);
    ~WatchWindow() override;

    // What the history said when it could not be opened; empty when it was.
    const QString& HistoryError() const { return historyError_; }
    Watcher* Checks() { return watcher_.get(); }
    HistoryDatabase* History() { return history_.get(); }

    // Watches a device and checks it at once (a device already watched is checked at once).
    // Empty on success, otherwise why not, in Chinese.
    QString AddDevice(const QString& identifier, const QString& name, const QString& knownIccid);
    // A later start's command line: --add IDENTIFIER [--name NAME]; brings the window forward.
    void TakeArguments(const QStringList& arguments);
    void BringForward();
    void SelectDevice(qint64 deviceId);
    // Empty on success.
    QString ExportReport(const QString& path);
    QString ExportTable(const QString& path);
    void SetStartWithSession(bool on);
    // Ends the program: the lookup in flight abandoned.
    void Quit();

    // For tests: what the banner says, the tray's last message.
    QString BannerText() const { return banner_->isVisible() ? banner_->text() : QString(); }
    QString LastTrayMessage() const { return lastTrayMessage_; }

    QListWidget* devices_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* checkNowButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    QPushButton* tableButton_ = nullptr;
    QPushButton* quitButton_ = nullptr;
    QComboBox* interval_ = nullptr;
    QCheckBox* startWithSession_ = nullptr;
    QTreeWidget* checks_ = nullptr;
    QTextBrowser* details_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* retryButton_ = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void BuildTray();
    void RefreshDevices();
    void RefreshChecks();
    void ShowDetails();
    void UpdateButtons();
    void UpdateStatus();
    void CheckRecorded(const Check& check);
    void Alert(const Check& check);
    void ShowPendingAlerts();
    void AskAddDevice();
    void AskRemoveDevice();
    void AskReport();
    void AskTable();
    std::optional<Device> SelectedDevice() const;
    QString ChooseSavePath(const QString& suggested, const QString& filter) const;

    WatchPlace place_;
    std::unique_ptr<HistoryDatabase> history_;
    QString historyError_;
    std::unique_ptr<Watcher> watcher_;
    AutostartEntry autostart_;
    QLabel* banner_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QString lastTrayMessage_;
    QList<qint64> marked_; // devices with news the user has not looked at
    bool quitting_ = false;
    bool closeSaid_ = false;
};

} // namespace xjt::watch
