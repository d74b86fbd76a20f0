/*
 * Shows the watched devices, their checks and one check's details, and turns the user's actions
 * into calls on the history and the watcher. The watcher reports back by signals: CheckRecorded
 * marks the device, raises the alert, then refreshes the lists, buttons and status. The lists hold
 * database ids in their items, and the records behind them are read again when needed. When the
 * history cannot be opened, history_ and watcher_ both stay null and the window shows the error.
 * marked_ holds the devices with news the user has not yet picked.
 */
#include "WatchWindow.h"

#include "AddDeviceDialog.h"
#include "CheckChanges.h"
#include "WatchReport.h"
#include "batch/Identifier.h"
#include "window/FormRole.h"
#include "window/HandlerEdge.h"
#include "window/MainIcon.h"
#include "window/MessageBox.h"
#include "window/ServiceDesk.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

#if QT_CONFIG(filedialog)
#include <QFileDialog>
#endif

namespace xjt::watch {

namespace {

const QString kCaption = QStringLiteral("青石寻机通 · 动态提醒");
constexpr int kDeviceIdRole = Qt::UserRole;
// Kept on column 0 of a check's item; ShowDetails reads the full check by it.
constexpr int kCheckIdRole = Qt::UserRole + 1;

QString DeviceLine(const Device& device) {
    return device.name.isEmpty() ? device.identifier
                                 : device.name + QStringLiteral("  ") + device.identifier;
}

// `first`: the device's first successful check, the starting point of every comparison.
QString CheckResult(const HistoryDatabase::CheckLine& check, bool first) {
    if (!check.succeeded)
        return QStringLiteral("查询失败：") + check.outcomeWords;
    if (!check.event.isEmpty())
        return QStringLiteral("有新动态");
    // A CheckLine has the outcome's words but not the outcome itself, so a notice is told apart by
    // its words differing from those of a plain result with rows.
    static const QString kRowsWords = [] {
        batch::BatchRecord rows;
        rows.outcome = LookupOutcome::Rows;
        return batch::OutcomeWords(rows);
    }();
    if (check.outcomeWords != kRowsWords)
        return check.outcomeWords; // a notice
    return first ? QStringLiteral("首次查询（以后与它比较）") : QStringLiteral("无变化");
}

} // namespace

// The order matters. The watcher is made before Build, which reads its interval, and started last,
// because its signals use the banner, buttons and lists that Build creates.
WatchWindow::WatchWindow(WatchPlace place, batch::LookupSite site, const WatchClock& clock,
                         QWidget* parent)
    : QWidget(parent)
    , place_(std::move(place))
    , autostart_(place_.autostartFolder) {
    setWindowTitle(kCaption);
    setWindowIcon(MainIcon());
    setObjectName(QStringLiteral("WatchWindow"));
    AnnounceAsWindow(*this);
    history_ = HistoryDatabase::Open(place_.historyPath, historyError_);
    if (history_) {
        // Said once, the first time the user closes the window, not at every start.
        closeSaid_ = history_->Setting(QStringLiteral("close-said"), {}) == u"1";
        // The watcher works on this same database object, so the history must outlive it.
        watcher_ = std::make_unique<Watcher>(*history_, clock, std::move(site));
        connect(watcher_.get(), &Watcher::CheckRecorded, this,
                [this](const Check& check) { AtHandlerEdge([&] { CheckRecorded(check); }); });
        connect(watcher_.get(), &Watcher::CheckStarted, this,
                [this](qint64) { AtHandlerEdge([&] { UpdateStatus(); }); });
        connect(watcher_.get(), &Watcher::HistoryFailed, this, [this](const QString& error) {
            AtHandlerEdge([&] {
                // Damage gets the banner without a retry button; any other failure pauses the
                // checks until the user presses 重试.
                if (watcher_->Damaged()) {
                    banner_->setText(error);
                    addButton_->setEnabled(false);
                } else {
                    banner_->setText(error + QStringLiteral("\n检查已暂停，解决后请点“重试”。"));
                    retryButton_->show();
                }
                banner_->show();
            });
        });
    }
    Build();
    // tray_ stays null without a tray, and the rest of the class goes by that: it decides how
    // alerts are shown and whether closing hides or minimizes the window.
    if (place_.tray && QSystemTrayIcon::isSystemTrayAvailable())
        BuildTray();
    if (!history_) {
        banner_->setText(historyError_);
        banner_->show();
    }
    // The window is not visible yet, so this fills the device list while RefreshChecks leaves the
    // checks empty; showEvent loads them.
    RefreshDevices();
    UpdateButtons();
    UpdateStatus();
    if (watcher_)
        watcher_->Start();
}

// Stops the watcher before the destruction of the members begins.
WatchWindow::~WatchWindow() {
    if (watcher_)
        watcher_->Stop();
}

// Runs once, from the constructor, and must cope with a null watcher_. Controls get their starting
// values before their signals are connected, so setting them up does not count as a choice of the
// user's.
void WatchWindow::Build() {
    auto* layout = new QVBoxLayout(this);
    banner_ = new QLabel(this);
    banner_->setObjectName(QStringLiteral("banner"));
    banner_->setWordWrap(true);
    banner_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    banner_->setAccessibleName(QStringLiteral("提示"));
    banner_->setStyleSheet(QStringLiteral("QLabel { background: #fff4d6; color: #5a3d00; "
                                          "border: 1px solid #e0b84f; padding: 6px; }"));
    banner_->hide();
    layout->addWidget(banner_);
    retryButton_ = new QPushButton(QStringLiteral("重试(&R)"), this);
    retryButton_->setAccessibleName(QStringLiteral("重试保存检查结果"));
    retryButton_->hide();
    connect(retryButton_, &QPushButton::clicked, this, [this] {
        AtHandlerEdge([&] {
            // Hidden before the retry, so that a failure reported while Retry runs can show both
            // again.
            banner_->hide();
            retryButton_->hide();
            watcher_->Retry();
        });
    });
    layout->addWidget(retryButton_, 0, Qt::AlignLeft);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* devicesLabel = new QLabel(QStringLiteral("关注的设备(&D)："), left);
    devices_ = new QListWidget(left);
    devices_->setObjectName(QStringLiteral("devices"));
    devices_->setAccessibleName(QStringLiteral("关注的设备"));
    devicesLabel->setBuddy(devices_);
    leftLayout->addWidget(devicesLabel);
    leftLayout->addWidget(devices_);
    auto* deviceButtons = new QHBoxLayout;
    addButton_ = new QPushButton(QStringLiteral("添加设备(&A)…"), left);
    checkNowButton_ = new QPushButton(QStringLiteral("立即查询(&Q)"), left);
    removeButton_ = new QPushButton(QStringLiteral("停止关注(&S)…"), left);
    // Screen readers get the text without its shortcut and dots: 添加设备(&A)… becomes 添加设备.
    for (QPushButton* button : {addButton_, checkNowButton_, removeButton_}) {
        button->setAccessibleName(button->text()
                                      .remove(QStringLiteral("(&A)"))
                                      .remove(QStringLiteral("(&Q)"))
                                      .remove(QStringLiteral("(&S)"))
                                      .remove(u'…'));
        deviceButtons->addWidget(button);
    }
    leftLayout->addLayout(deviceButtons);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* checksLabel = new QLabel(QStringLiteral("查询记录(&H)："), right);
    checks_ = new QTreeWidget(right);
    checks_->setObjectName(QStringLiteral("checks"));
    checks_->setAccessibleName(QStringLiteral("查询记录"));
    checks_->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("结果")});
    checks_->setRootIsDecorated(false);
    // Every time is as wide as this one: measuring a year of rows to fit them would hold up
    // the first paint.
    checks_->setUniformRowHeights(true);
    checks_->setColumnWidth(
        0, checks_->fontMetrics().horizontalAdvance(QStringLiteral("2027-01-04 14:37:18")) + 24);
    checksLabel->setBuddy(checks_);
    details_ = new QTextBrowser(right);
    details_->setObjectName(QStringLiteral("details"));
    details_->setAccessibleName(QStringLiteral("这次查询的详情"));
    // Keeps the pane from loading a link itself; anchorClicked still fires and passes the address
    // to the user's browser.
    details_->setOpenLinks(false);
    connect(details_, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { AtHandlerEdge([&] { ServiceDesk::OpenInBrowser(url); }); });
    rightLayout->addWidget(checksLabel);
    rightLayout->addWidget(checks_, 1);
    rightLayout->addWidget(details_, 1);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto* settings = new QHBoxLayout;
    auto* intervalLabel = new QLabel(QStringLiteral("检查间隔(&I)："), this);
    interval_ = new QComboBox(this);
    interval_->setAccessibleName(QStringLiteral("检查间隔"));
    intervalLabel->setBuddy(interval_);
    // The hours are the item's data, so the handler below and findData do not depend on the
    // wording or the position.
    for (const int hours : kIntervalHours)
        interval_->addItem(QStringLiteral("每 %1 小时").arg(hours), hours);
    interval_->setCurrentIndex(
        interval_->findData(watcher_ ? watcher_->IntervalHours() : kDefaultIntervalHours));
    connect(interval_, &QComboBox::currentIndexChanged, this, [this] {
        AtHandlerEdge([&] {
            if (watcher_)
                watcher_->SetIntervalHours(interval_->currentData().toInt());
            UpdateStatus();
        });
    });
    startWithSession_ = new QCheckBox(QStringLiteral("随系统启动(&T)"), this);
    startWithSession_->setAccessibleName(QStringLiteral("随系统启动"));
    // Shows what is on the system now, not a stored setting.
    startWithSession_->setChecked(autostart_.Exists());
    connect(startWithSession_, &QCheckBox::toggled, this,
            [this](bool on) { AtHandlerEdge([&] { SetStartWithSession(on); }); });
    reportButton_ = new QPushButton(QStringLiteral("导出报告(&P)…"), this);
    reportButton_->setAccessibleName(QStringLiteral("导出报告"));
    tableButton_ = new QPushButton(QStringLiteral("导出表格(&X)…"), this);
    tableButton_->setAccessibleName(QStringLiteral("导出表格"));
    quitButton_ = new QPushButton(QStringLiteral("退出程序(&E)"), this);
    quitButton_->setAccessibleName(QStringLiteral("退出程序"));
    settings->addWidget(intervalLabel);
    settings->addWidget(interval_);
    settings->addWidget(startWithSession_);
    settings->addStretch(1);
    settings->addWidget(reportButton_);
    settings->addWidget(tableButton_);
    settings->addWidget(quitButton_);
    layout->addLayout(settings);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setAccessibleName(QStringLiteral("状态"));
    layout->addWidget(status_);

    connect(addButton_, &QPushButton::clicked, this, AtEdge(this, &WatchWindow::AskAddDevice));
    connect(checkNowButton_, &QPushButton::clicked, this, [this] {
        AtHandlerEdge([&] {
            // The buttons are refreshed right after, which turns this one off while the device is
            // queued or being looked up.
            if (const auto device = SelectedDevice())
                watcher_->CheckNow(device->id);
            UpdateButtons();
            UpdateStatus();
        });
    });
    connect(removeButton_, &QPushButton::clicked, this,
            AtEdge(this, &WatchWindow::AskRemoveDevice));
    connect(reportButton_, &QPushButton::clicked, this, AtEdge(this, &WatchWindow::AskReport));
    connect(tableButton_, &QPushButton::clicked, this, AtEdge(this, &WatchWindow::AskTable));
    connect(quitButton_, &QPushButton::clicked, this, AtEdge(this, &WatchWindow::Quit));
    auto* quitKey = new QShortcut(QKeySequence::Quit, this);
    connect(quitKey, &QShortcut::activated, this, AtEdge(this, &WatchWindow::Quit));
    connect(devices_, &QListWidget::currentRowChanged, this, [this] {
        AtHandlerEdge([&] {
            // Picking a device counts as having seen its news: it leaves marked_ and its line goes
            // back to normal weight. RefreshDevices blocks this signal while refilling, so a
            // refill does not clear marks.
            if (const auto device = SelectedDevice()) {
                marked_.removeAll(device->id);
                if (QListWidgetItem* item = devices_->currentItem()) {
                    QFont font = item->font();
                    font.setBold(false);
                    item->setFont(font);
                }
            }
            RefreshChecks();
            UpdateButtons();
        });
    });
    // RefreshChecks relies on this too: making the newest check current fills the details pane.
    connect(checks_, &QTreeWidget::currentItemChanged, this,
            [this] { AtHandlerEdge([&] { ShowDetails(); }); });
    setTabOrder(devices_, addButton_);
    setTabOrder(addButton_, checkNowButton_);
    setTabOrder(checkNowButton_, removeButton_);
    setTabOrder(removeButton_, checks_);
    setTabOrder(checks_, details_);
    setTabOrder(details_, interval_);
    setTabOrder(interval_, startWithSession_);
    setTabOrder(startWithSession_, reportButton_);
    setTabOrder(reportButton_, tableButton_);
    setTabOrder(tableButton_, quitButton_);
    resize(QSize(820, 520).boundedTo(QSize(1600, 1200)));
}

void WatchWindow::BuildTray() {
    tray_ = new QSystemTrayIcon(MainIcon(), this);
    tray_->setToolTip(kCaption);
    // The tray icon does not take ownership of its menu, so the window is made the parent.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("打开窗口(&O)"), this,
                    [this] { AtHandlerEdge([&] { BringForward(); }); });
    menu->addAction(QStringLiteral("退出(&X)"), this, [this] { AtHandlerEdge([&] { Quit(); }); });
    tray_->setContextMenu(menu);
    connect(
        tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            AtHandlerEdge([&] {
                // Other reasons, such as the right click that opens the menu, must not raise the
                // window.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    BringForward();
            });
        });
    connect(tray_, &QSystemTrayIcon::messageClicked, this,
            [this] { AtHandlerEdge([&] { BringForward(); }); });
    tray_->show();
}

// Reads the device afresh by the id in the current item. The result is empty when nothing is
// selected, the history is not open, or the device is gone. A device returned therefore means
// history_ is set, which callers rely on when they use it untested.
std::optional<Device> WatchWindow::SelectedDevice() const {
    const QListWidgetItem* item = devices_->currentItem();
    if (!item || !history_)
        return std::nullopt;
    QString error;
    for (Device& device : history_->Devices(error))
        if (device.id == item->data(kDeviceIdRole).toLongLong())
            return std::move(device);
    return std::nullopt;
}

void WatchWindow::RefreshDevices() {
    // Read before the list is cleared, since it depends on the current item.
    const auto selected = SelectedDevice();
    // Filled anew, which is no choice of the user's: a device's mark stays until they pick it.
    const QSignalBlocker block(devices_);
    devices_->clear();
    if (!history_)
        return;
    QString error;
    for (const Device& device : history_->Devices(error)) {
        auto* item = new QListWidgetItem(DeviceLine(device), devices_);
        item->setData(kDeviceIdRole, device.id);
        if (marked_.contains(device.id)) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            item->setText(QStringLiteral("● ") + item->text() + QStringLiteral("（有新动态）"));
        }
        if (selected && selected->id == device.id)
            devices_->setCurrentItem(item);
    }
    // On the first fill, or when the selected device has been removed, the first one takes its
    // place.
    if (!devices_->currentItem() && devices_->count() > 0)
        devices_->setCurrentRow(0);
    // The list's signals are blocked, so a changed selection has to reload the checks from here.
    // When the same device is still selected they are left alone, which keeps the check the user
    // was reading.
    if (!selected || !devices_->currentItem() ||
        devices_->currentItem()->data(kDeviceIdRole).toLongLong() != selected->id)
        RefreshChecks();
}

// Signals are not blocked here: moving to another row clears that device's mark and loads its
// checks, just as a click does. An unknown id changes nothing.
void WatchWindow::SelectDevice(qint64 deviceId) {
    for (int row = 0; row < devices_->count(); ++row)
        if (devices_->item(row)->data(kDeviceIdRole).toLongLong() == deviceId)
            devices_->setCurrentRow(row);
}

// Loads the light CheckLines rather than whole records; ShowDetails reads the one record that is
// picked.
void WatchWindow::RefreshChecks() {
    checks_->clear();
    details_->clear();
    const auto device = SelectedDevice();
    // A hidden window (the watch in the tray) holds no history: it is read when shown.
    if (!device || !isVisible())
        return;
    QString error;
    const std::vector<HistoryDatabase::CheckLine> checks = history_->CheckLines(device->id, error);
    QTreeWidgetItem* newest = nullptr;
    const auto first =
        std::find_if(checks.begin(), checks.end(),
                     [](const HistoryDatabase::CheckLine& check) { return check.succeeded; });
    // The lines come oldest first and are added in reverse, so the newest stands on top and is the
    // first item made, the one selected at the end.
    for (auto it = checks.rbegin(); it != checks.rend(); ++it) {
        auto* item = new QTreeWidgetItem(
            checks_, {CheckTime(it->checkedAtMs), CheckResult(*it, &*it == &*first)});
        item->setData(0, kCheckIdRole, it->id);
        if (!it->event.isEmpty()) {
            // A change stands out: bold on a warm background.
            for (int column = 0; column < 2; ++column) {
                QFont font = item->font(column);
                font.setBold(true);
                item->setFont(column, font);
                item->setBackground(column, QColor(0xff, 0xec, 0xb3));
                item->setForeground(column, QColor(0x5a, 0x3d, 0x00));
            }
            // The column says just that there is news; the event's own words are in the tooltip
            // and the details.
            item->setToolTip(1, it->event);
        } else if (!it->succeeded) {
            item->setForeground(1, QColor(0x99, 0x33, 0x33));
        }
        if (!newest)
            newest = item;
    }
    if (newest)
        checks_->setCurrentItem(newest);
}

// Builds the pane's HTML from the full check. Texts from the site and the history are escaped,
// including the offer's address, where escaping the quotes keeps it inside the href.
void WatchWindow::ShowDetails() {
    details_->clear();
    const auto device = SelectedDevice();
    const QTreeWidgetItem* item = checks_->currentItem();
    if (!device || !item)
        return;
    QString error;
    // Taken from the list, so the pane and the selected line use the same words.
    const QString result = item->text(1);
    // With no check of that id, the pane stays empty as cleared above.
    if (const auto found = history_->FindCheck(item->data(0, kCheckIdRole).toLongLong(), error)) {
        const Check& check = *found;
        QString html = QStringLiteral("<p><b>") + CheckTime(check.checkedAtMs) +
                       QStringLiteral("</b> ") + result.toHtmlEscaped() + QStringLiteral("</p>");
        if (!check.event.isEmpty())
            html += QStringLiteral("<p style=\"background:#ffecb3; color:#5a3d00\">") +
                    check.event.toHtmlEscaped() + QStringLiteral("</p>");
        for (const QString& line : check.record.paneLines)
            html += line.toHtmlEscaped() + QStringLiteral("<br/>");
        for (const batch::BatchRecord& card : check.cards) {
            html += QStringLiteral("<p>新卡 ") + card.identifier.toHtmlEscaped() +
                    QStringLiteral("：</p>");
            for (const auto& [label, value] : card.rows)
                html += (label + u':' + value).toHtmlEscaped() + QStringLiteral("<br/>");
            if (!card.offerUrl.isEmpty())
                html += QStringLiteral("<a href=\"") + card.offerUrl.toHtmlEscaped() +
                        QStringLiteral("\">联通号码查询服务（付费）</a><br/>");
        }
        details_->setHtml(html);
    }
}

// Must be called after anything that changes the selection, the number of devices or the watcher's
// queue, as the buttons do not follow these by themselves.
void WatchWindow::UpdateButtons() {
    const bool usable = history_ != nullptr;
    const auto device = SelectedDevice();
    addButton_->setEnabled(usable);
    interval_->setEnabled(usable);
    tableButton_->setEnabled(usable && devices_->count() > 0);
    removeButton_->setEnabled(device.has_value());
    reportButton_->setEnabled(device.has_value());
    // Off while the device waits or is being looked up. DeviceInFlight is empty when no lookup
    // runs, and an empty optional is unequal to any id, so the last test then passes.
    checkNowButton_->setEnabled(device && !watcher_->Queued(device->id) &&
                                watcher_->DeviceInFlight() != device->id);
}

// The first case that fits wins: no history, a lookup running, no devices, then the next check. A
// due time already past is shown as the present moment, so the line does not promise a check in
// the past.
void WatchWindow::UpdateStatus() {
    if (!watcher_) {
        status_->setText(QStringLiteral("历史记录无法使用，检查已停止。"));
        return;
    }
    QString error;
    if (const auto id = watcher_->DeviceInFlight()) {
        for (const Device& device : history_->Devices(error))
            if (device.id == *id)
                status_->setText(QStringLiteral("正在查询 %1…").arg(DeviceLine(device)));
        return;
    }
    qint64 next = 0;
    for (const Device& device : history_->Devices(error)) {
        const qint64 due = watcher_->DueMs(device.id);
        if (next == 0 || due < next)
            next = due;
    }
    if (history_->Devices(error).empty())
        status_->setText(QStringLiteral("还没有关注的设备。点“添加设备…”开始。"));
    else
        status_->setText(QStringLiteral("下次检查：%1")
                             .arg(CheckTime(std::max(next, QDateTime::currentMSecsSinceEpoch()))));
}

void WatchWindow::CheckRecorded(const Check& check) {
    if (!check.event.isEmpty()) {
        // Marked before RefreshDevices below, which draws the marks from this list.
        if (!marked_.contains(check.deviceId))
            marked_.append(check.deviceId);
        Alert(check);
    }
    RefreshDevices();
    // RefreshDevices leaves the checks alone when the selection has not changed, so the new check
    // would not appear without this.
    if (const auto device = SelectedDevice(); device && device->id == check.deviceId)
        RefreshChecks();
    UpdateButtons();
    UpdateStatus();
}

// There are three ways to tell the user: a tray message, the banner of a visible window, or
// nothing yet. In the last case the check stays unmarked in the database, and showEvent finds it
// through PendingAlerts, even after a restart.
void WatchWindow::Alert(const Check& check) {
    if (tray_) {
        tray_->showMessage(kCaption, check.event, QSystemTrayIcon::Information, 30000);
        lastTrayMessage_ = check.event;
        // Marked once the message is handed to the tray, so the same event is not repeated in the
        // banner later.
        history_->MarkAlertShown(check.id);
    } else if (isVisible() && !isMinimized()) {
        ShowPendingAlerts();
    }
    // Otherwise the window shows it when it is next shown or started.
    if (!isActiveWindow())
        QApplication::alert(this);
}

// Puts the events not yet told into the banner, one line each with its time, and marks them as
// told. Devices are also marked in the list, since after a restart marked_ starts without them.
void WatchWindow::ShowPendingAlerts() {
    if (!history_)
        return;
    QString error;
    const std::vector<Check> pending = history_->PendingAlerts(error);
    if (pending.empty())
        return;
    QStringList lines;
    for (const Check& check : pending) {
        lines.append(CheckTime(check.checkedAtMs) + QStringLiteral("  ") + check.event);
        if (!marked_.contains(check.deviceId))
            marked_.append(check.deviceId);
        history_->MarkAlertShown(check.id);
    }
    banner_->setText(lines.join(u'\n'));
    banner_->show();
    // Last, so that the list is drawn with the marks added in the loop.
    RefreshDevices();
}

void WatchWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    AtHandlerEdge([&] {
        ShowPendingAlerts();
        // A show by the program, such as from the tray, reloads the checks, which are not filled
        // while the window is hidden. A spontaneous one, the system restoring a minimized window,
        // keeps the list and its selection.
        if (!event->spontaneous())
            RefreshChecks();
    });
}

void WatchWindow::closeEvent(QCloseEvent* event) {
    // Only the user's own close (the title bar's button, Alt+F4) keeps the watch running; the
    // application quitting (退出, the session ending) closes its windows too, and is let through.
    if (quitting_ || !watcher_ || !event->spontaneous()) {
        event->accept();
        return;
    }
    AtHandlerEdge([&] {
        event->ignore();
        const QString said =
            tray_
                ? QStringLiteral("窗口已关闭，动态提醒仍在后台定时查询。"
                                 "点托盘图标可再次打开窗口；要退出，请在托盘图标的菜单中选“退出”。")
                : QStringLiteral("动态提醒仍在定时查询，窗口已最小化。"
                                 "要退出，请点“退出程序”。");
        if (!closeSaid_) {
            // Kept in the history's settings too, so the explanation does not return at the next
            // start.
            closeSaid_ = true;
            history_->SetSetting(QStringLiteral("close-said"), QStringLiteral("1"));
            if (tray_)
                tray_->showMessage(kCaption, said, QSystemTrayIcon::Information, 10000);
            else
                MessageBox::warning(kCaption, said);
        }
        // Without a tray icon there would be no way back to a hidden window, so it is minimized
        // instead.
        if (tray_)
            hide();
        else
            showMinimized();
    });
}

// quitting_ is set first so that closeEvent lets the window go instead of hiding it. The explicit
// quit is needed because StartUp turned off quitting when the last window closes.
void WatchWindow::Quit() {
    quitting_ = true;
    if (watcher_)
        watcher_->Stop();
    if (tray_)
        tray_->hide();
    close();
    QApplication::quit();
}

void WatchWindow::BringForward() {
    // show() alone would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// Checks the input, adds the device or finds it among those watched, and asks for a check at once.
// The input is judged in full before the database is touched, so a refusal leaves nothing behind.
// Returns an empty string on success, otherwise words for the user; showing them is left to the
// caller.
QString WatchWindow::AddDevice(const QString& identifier, const QString& name,
                               const QString& knownIccid) {
    if (!history_)
        return historyError_;
    const QString cleaned = batch::CleanCell(identifier);
    if (const auto why = batch::CheckIdentifier(cleaned); why != batch::NotIdentifier::None)
        return QStringLiteral("“%1”不是 IMEI 或序列号：%2")
            .arg(identifier, batch::NotIdentifierWords(why));
    // An ICCID passes CheckIdentifier, but it names a SIM card and not a phone, so it is turned
    // away here with a hint to the right field.
    if (batch::GuessKind(cleaned) == batch::IdentifierKind::Iccid)
        return QStringLiteral("“%1”是 ICCID（SIM 卡号）。请填写手机的 IMEI 或序列号，"
                              "ICCID 可填在“上次的 ICCID”里。")
            .arg(cleaned);
    const QString iccid = batch::CleanCell(knownIccid);
    if (!iccid.isEmpty() && batch::GuessKind(iccid) != batch::IdentifierKind::Iccid)
        return QStringLiteral("“%1”不是 ICCID：ICCID 以 89 开头，共 19 或 20 位。").arg(iccid);
    // Just the answer Invalid refuses; anything else CheckIdentifier let through goes on.
    if (batch::ImeiCheckDigit(cleaned) == batch::CheckDigit::Invalid)
        return QStringLiteral("IMEI %1 的校验位不对，请核对后再添加。").arg(cleaned);
    QString error;
    std::optional<Device> existing = history_->FindDevice(cleaned, error);
    // Without this a failed search would look like a device not yet watched, and the code would go
    // on to add it.
    if (!error.isEmpty())
        return error;
    if (!existing) {
        Device device{0, cleaned, name.trimmed(), iccid, QDateTime::currentMSecsSinceEpoch()};
        if (QString failed = history_->AddDevice(device); !failed.isEmpty())
            return failed;
        // Copied after AddDevice, which takes the device by reference: the 0 given as its id above
        // is a placeholder, and CheckNow needs the real one.
        existing = device;
        watcher_->DevicesChanged();
    } else if (!name.trimmed().isEmpty() && name.trimmed() != existing->name) {
        // Adding a watched device again does not make a second entry: a new name replaces the old
        // one, and a blank name keeps it.
        history_->RenameDevice(existing->id, name.trimmed());
    }
    watcher_->CheckNow(existing->id);
    RefreshDevices();
    // The refill above must come first, or a new device would have no row to select.
    SelectDevice(existing->id);
    UpdateButtons();
    UpdateStatus();
    return {};
}

// Handles both this start's own arguments and those a later start hands over. The window comes
// forward first, so a second start without arguments simply raises it.
void WatchWindow::TakeArguments(const QStringList& arguments) {
    QString identifier, name;
    for (int n = 0; n < arguments.size(); ++n) {
        // The value is skipped along with its option, so it is not read as an option itself. An
        // --add at the very end, with no value after it, is ignored.
        if (arguments[n] == u"--add" && n + 1 < arguments.size())
            identifier = arguments[++n];
        else if (arguments[n] == u"--name" && n + 1 < arguments.size())
            name = arguments[++n];
    }
    BringForward();
    if (identifier.isEmpty())
        return;
    if (const QString error = AddDevice(identifier, name, {}); !error.isEmpty())
        MessageBox::warning(kCaption, error);
}

void WatchWindow::AskAddDevice() {
    AddDeviceDialog dialog(this);
    // The same dialog object is run again after a refusal, until the input is accepted or the user
    // cancels.
    while (dialog.exec() == QDialog::Accepted) {
        const QString error = AddDevice(dialog.Identifier(), dialog.Name(), dialog.KnownIccid());
        if (error.isEmpty())
            return;
        MessageBox::warning(kCaption, error);
    }
}

void WatchWindow::AskRemoveDevice() {
    const auto device = SelectedDevice();
    if (!device)
        return;
    QString error;
    // Read before asking, so that the question can say how many checks would be deleted.
    const auto checks = history_->Checks(device->id, error);
    const QString question = QStringLiteral("停止关注 %1？它的 %2 次查询记录将一并删除，无法恢复。"
                                            "如需留存，请先“导出报告…”。")
                                 .arg(DeviceLine(*device))
                                 .arg(checks.size());
    if (MessageBox::askYesNo(kCaption, question) != MessageBox::Yes)
        return;
    // A lookup of this device is stopped before its history goes, so that no result arrives for a
    // device no longer there.
    if (watcher_->DeviceInFlight() == device->id)
        watcher_->Stop();
    if (const QString failed = history_->RemoveDevice(device->id); !failed.isEmpty()) {
        MessageBox::warning(kCaption, failed);
        return;
    }
    // Follows the successful removal: a failure above returns with the marks and lists as they
    // were.
    marked_.removeAll(device->id);
    watcher_->DevicesChanged();
    RefreshDevices();
    RefreshChecks();
    UpdateButtons();
    UpdateStatus();
}

// An empty result means the user cancelled. A chooser supplied in place_ takes the dialog's place,
// and a Qt built without file dialogs gets the suggested name in the documents folder.
QString WatchWindow::ChooseSavePath(const QString& suggested, const QString& filter) const {
    if (place_.chooseSavePath)
        return place_.chooseSavePath(suggested, filter);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#if QT_CONFIG(filedialog)
    // The method is const, but the dialog needs a non-const parent widget.
    return QFileDialog::getSaveFileName(const_cast<WatchWindow*>(this), QStringLiteral("导出到"),
                                        folder + u'/' + suggested, filter);
#else
    Q_UNUSED(filter);
    return folder + u'/' + suggested;
#endif
}

// Asks and shows nothing itself; AskReport adds the dialogs. The selected device is read again
// here, so a path alone is enough to call it.
QString WatchWindow::ExportReport(const QString& path) {
    const auto device = SelectedDevice();
    if (!device)
        return QStringLiteral("请先选择一台设备。");
    QString error;
    // A read error stops the export, so a partial history is not printed as if it were complete.
    const auto checks = history_->Checks(device->id, error);
    if (!error.isEmpty())
        return error;
    return WritePdfReport(path, *device, checks);
}

// Uses history_ untested, so it needs an open history; UpdateButtons keeps the table button off
// without one.
QString WatchWindow::ExportTable(const QString& path) {
    return WriteXlsxHistory(path, *history_);
}

void WatchWindow::AskReport() {
    const auto device = SelectedDevice();
    if (!device)
        return;
    // Suggests a name from the identifier and today's date: on 4 January 2027 it ends in
    // -20270104.pdf.
    const QString path = ChooseSavePath(
        QStringLiteral("动态报告-%1-%2.pdf")
            .arg(device->identifier, QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))),
        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    const QString error = ExportReport(path);
    MessageBox::warning(
        kCaption, error.isEmpty()
                      ? QStringLiteral("报告已保存到 %1。").arg(QDir::toNativeSeparators(path))
                      : error);
}

void WatchWindow::AskTable() {
    const QString path =
        ChooseSavePath(QStringLiteral("查询历史-%1.xlsx")
                           .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))),
                       QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return;
    const QString error = ExportTable(path);
    MessageBox::warning(
        kCaption, error.isEmpty()
                      ? QStringLiteral("表格已保存到 %1。").arg(QDir::toNativeSeparators(path))
                      : error);
}

// Writes or removes the autostart entry, then makes the box agree with the result.
void WatchWindow::SetStartWithSession(bool on) {
    const QString error = on ? autostart_.Write(place_.program) : autostart_.Remove();
    if (!error.isEmpty()) {
        // Setting the box back would fire toggled and call this method again, so its signals are
        // blocked meanwhile. The box shows whether the entry exists, not what was asked for.
        const QSignalBlocker block(startWithSession_);
        startWithSession_->setChecked(autostart_.Exists());
        MessageBox::warning(kCaption, error);
        return;
    }
    // Already equal when the user clicked the box; this covers a call from elsewhere.
    if (startWithSession_->isChecked() != on) {
        const QSignalBlocker block(startWithSession_);
        startWithSession_->setChecked(on);
    }
}

} // namespace xjt::watch
