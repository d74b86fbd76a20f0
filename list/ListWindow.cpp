#include "ListWindow.h"

#include "ColumnDialog.h"
#include "FileChooser.h"
#include "OutcomeMarks.h"
#include "RunOffer.h"
#include "TableExport.h"
#include "window/MessageBox.h"
#include "window/ServiceDesk.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace xjt::list {

using namespace batch;
using namespace std::chrono_literals;

namespace {

const QString kTitle = QStringLiteral("青石寻机通 · 批量查询");
const QString kCaption = QStringLiteral("系统提示");
const QString kSiteDownWords =
    QStringLiteral("查询网站连续%1次无法访问，已暂停").arg(batch::LookupRun::kFailuresInARow);
constexpr auto kProgressGap = 100ms;
// How many rows enter the table in one turn of the window's events (a few milliseconds' work).
constexpr qsizetype kFillStep = 1000;

QString Clock(std::chrono::milliseconds time) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time).count();
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QPushButton* Button(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(name);
    button->setAutoDefault(false);
    return button;
}

// A choice of the 显示 box: what RowFilter shows, as the item's data.
int ShowKey(RowFilter::Show show, RecordKind kind = RecordKind::Rows) {
    return static_cast<int>(show) * 100 + static_cast<int>(kind);
}

QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

ListWindow::ListWindow(LookupSite site, QString journalRoot, QWidget* parent)
    : QMainWindow(parent)
    , site_(std::move(site))
    , journalRoot_(std::move(journalRoot))
    , runner_(new ListRunner(model_, site_, this))
    , taskbar_(*this)
    , reader_([this](const PreviewRows& rows) { return ColumnDialog::Ask(rows, this); })
    , alert_([](QWidget* window) { QApplication::alert(window); })
    , open_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("listWindow"));
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    setAcceptDrops(true);
    filter_.setSourceModel(&model_);
    BuildControls();
    PlaceControls();
    BindActions();
    BindReading();
    UpdateControls();
    UpdateProgress();
    FitInto(screen()->availableGeometry());
}

void ListWindow::FitInto(const QRect& available) {
    // A window larger than the screen (a small one, or 200 % scale) opens cut off, its status
    // row out of sight.
    // Before the window is shown its frame is not known: room is kept for a usual one.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = available.size() - (frame.isEmpty() ? QSize(16, 40) : frame);
    resize(std::min(960, room.width()), std::min(600, room.height()));
}

ListWindow::~ListWindow() {
    // The record being written goes on the disk before the journal goes.
    runner_->SetJournal(nullptr);
}

void ListWindow::BuildControls() {
    openButton = Button(QStringLiteral("打开(&O)…"), QStringLiteral("打开清单"), this);
    recentButton = Button(QStringLiteral("最近的查询(&H)"), QStringLiteral("最近的查询"), this);
    recentButton->setMenu(new QMenu(recentButton));
    startButton = Button(QStringLiteral("开始(&S)"), QStringLiteral("开始查询"), this);
    pauseButton = Button(QStringLiteral("暂停(&P)"), QStringLiteral("暂停查询"), this);
    continueButton = Button(QStringLiteral("继续(&C)"), QStringLiteral("继续查询"), this);
    stopButton = Button(QStringLiteral("停止(&T)"), QStringLiteral("停止查询"), this);
    againButton =
        Button(QStringLiteral("重新查询失败的(&R)"), QStringLiteral("重新查询失败的"), this);
    exportButton = Button(QStringLiteral("导出(&E)…"), QStringLiteral("导出 Excel 表格"), this);

    pauseBox = new QDoubleSpinBox(this);
    pauseBox->setRange(0, 600);
    pauseBox->setDecimals(1);
    pauseBox->setSingleStep(0.5);
    pauseBox->setValue(1);
    pauseBox->setSuffix(QStringLiteral(" 秒"));
    pauseBox->setAccessibleName(QStringLiteral("两次查询之间的间隔"));

    showBox = new QComboBox(this);
    showBox->setAccessibleName(QStringLiteral("显示哪些行"));
    showBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("listTable"));
    table->setAccessibleName(QStringLiteral("号码清单"));
    table->setModel(&filter_);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    // The style sheet may paint the table dark: the 状态 words are coloured to read on it.
    table->ensurePolished();
    model_.SetBackground(table->viewport()->palette().color(table->viewport()->backgroundRole()));
    // Tab goes on to the next control; the arrows move inside the table.
    table->setTabKeyNavigation(false);
    // Rows of one height: the view places 10,000 of them without measuring each.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setDefaultSectionSize(140);
    // The list's own order until the user sorts by a column.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    table->setColumnWidth(ListModel::kIdentifier, digit * 24);
    table->setColumnWidth(ListModel::kKind, digit * 8);
    table->setColumnWidth(ListModel::kCheckDigit, digit * 12);
    table->setColumnWidth(ListModel::kStatus, digit * 22);
    table->setColumnWidth(ListModel::kOfferPage, digit * 30);

    progress = new QProgressBar(this);
    progress->setFormat(QStringLiteral("%v/%m"));
    progress->setAccessibleName(QStringLiteral("查询进度"));
    inFlightLabel = new QLabel(this);
    inFlightLabel->setAccessibleName(QStringLiteral("正在查询的号码"));
    timeLabel = new QLabel(this);
    timeLabel->setAccessibleName(QStringLiteral("已用时间和剩余时间"));
    failedLabel = new QLabel(this);
    failedLabel->setAccessibleName(QStringLiteral("失败的个数"));
    detailLabel = new QLabel(this);
    detailLabel->setAccessibleName(QStringLiteral("所选行的查询结果"));
    detailLabel->setWordWrap(true);
    detailLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    detailLabel->setFocusPolicy(Qt::NoFocus);
    summaryLabel = new QLabel(this);
    summaryLabel->setAccessibleName(QStringLiteral("查询结果小结"));
    summaryLabel->setWordWrap(true);
    summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    summaryLabel->setFocusPolicy(Qt::NoFocus);
    summaryLabel->hide();
    openExportButton =
        Button(QStringLiteral("打开导出的表格(&X)"), QStringLiteral("打开导出的表格"), this);
    openFolderButton = Button(QStringLiteral("打开所在文件夹(&D)"),
                              QStringLiteral("打开导出的表格所在的文件夹"), this);
    openExportButton->hide();
    openFolderButton->hide();

    notes = new QPlainTextEdit(this);
    notes->setReadOnly(true);
    notes->setAccessibleName(QStringLiteral("跳过的行"));
    notes->setMaximumHeight(notes->fontMetrics().height() * 5);
    notes->hide();
    zeroButton = Button(QStringLiteral("补上开头的0(&Z)"), QStringLiteral("补上开头的0"), this);
    zeroButton->hide();
}

void ListWindow::PlaceControls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button :
         {openButton, startButton, pauseButton, continueButton, stopButton, againButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* settings = new QHBoxLayout;
    auto* pauseLabel = new QLabel(QStringLiteral("查询间隔(&I)："), central);
    pauseLabel->setBuddy(pauseBox);
    auto* showLabel = new QLabel(QStringLiteral("显示(&F)："), central);
    showLabel->setBuddy(showBox);
    settings->addWidget(pauseLabel);
    settings->addWidget(pauseBox);
    settings->addSpacing(24);
    settings->addWidget(showLabel);
    settings->addWidget(showBox);
    settings->addStretch(1);
    // Beside 显示, whose rows it exports, and the runs kept before: the buttons' row then fits a
    // small screen.
    settings->addWidget(recentButton);
    settings->addWidget(exportButton);
    layout->addLayout(settings);

    layout->addWidget(table, 1);
    layout->addWidget(detailLabel);

    auto* state = new QHBoxLayout;
    state->addWidget(progress, 1);
    state->addWidget(inFlightLabel);
    state->addWidget(timeLabel);
    state->addWidget(failedLabel);
    layout->addLayout(state);
    auto* summary = new QHBoxLayout;
    summary->addWidget(summaryLabel, 1);
    summary->addWidget(openExportButton);
    summary->addWidget(openFolderButton);
    layout->addLayout(summary);
    auto* told = new QHBoxLayout;
    told->addWidget(notes, 1);
    told->addWidget(zeroButton, 0, Qt::AlignTop);
    layout->addLayout(told);
    setCentralWidget(central);

    setTabOrder(openButton, recentButton);
    setTabOrder(recentButton, startButton);
    setTabOrder(startButton, pauseButton);
    setTabOrder(pauseButton, continueButton);
    setTabOrder(continueButton, stopButton);
    setTabOrder(stopButton, againButton);
    setTabOrder(againButton, exportButton);
    setTabOrder(exportButton, pauseBox);
    setTabOrder(pauseBox, showBox);
    setTabOrder(showBox, table);
    setTabOrder(table, notes);
    setTabOrder(notes, zeroButton);
    table->setFocus();
}

void ListWindow::BindActions() {
    connect(openButton, &QPushButton::clicked, this, Guarded(this, &ListWindow::ChooseFileToOpen));
    connect(startButton, &QPushButton::clicked, this, Guarded(this, &ListWindow::Start));
    connect(zeroButton, &QPushButton::clicked, this,
            Guarded(this, &ListWindow::RestoreLeadingZeros));
    connect(recentButton->menu(), &QMenu::aboutToShow, this,
            Guarded(this, &ListWindow::FillRecentMenu));
    connect(pauseButton, &QPushButton::clicked, runner_, Guarded(runner_, &ListRunner::Pause));
    connect(continueButton, &QPushButton::clicked, runner_,
            Guarded(runner_, &ListRunner::Continue));
    connect(stopButton, &QPushButton::clicked, this, Guarded(this, &ListWindow::StopClicked));
    connect(againButton, &QPushButton::clicked, this, Guarded(this, &ListWindow::AskFailedAgain));
    connect(exportButton, &QPushButton::clicked, this,
            Guarded(this, &ListWindow::ChooseFileToExport));
    connect(openExportButton, &QPushButton::clicked, this,
            [this] { Guard([&] { OpenExported(false); }); });
    connect(openFolderButton, &QPushButton::clicked, this,
            [this] { Guard([&] { OpenExported(true); }); });
    connect(pauseBox, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        Guard([&] { runner_->SetPause(std::chrono::milliseconds(qRound64(seconds * 1000))); });
    });
    connect(showBox, &QComboBox::currentIndexChanged, this,
            Guarded(this, &ListWindow::ShowChosenRows));
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            Guarded(this, &ListWindow::UpdateDetail));
    connect(table, &QTableView::clicked, this, Guarded(this, &ListWindow::OpenOfferPage));
    connect(table, &QTableView::activated, this, Guarded(this, &ListWindow::OpenOfferPage));

    connect(runner_, &ListRunner::StateChanged, this, [this] {
        Guard([&] {
            // A run does not sort the table anew for every row (RowFilter).
            filter_.SetBatched(runner_->Busy());
            UpdateControls();
            UpdateProgress();
        });
    });
    // A quick site ends hundreds of lookups a second: the progress is shown a few times a second
    // (the progress bar repaints at once when its value changes).
    const auto progressDue = [this] {
        Guard([&] {
            if (sinceProgress_.elapsed() >= kProgressGap.count())
                UpdateProgress();
        });
    };
    connect(runner_, &ListRunner::RowStarted, this, progressDue);
    connect(runner_, &ListRunner::RowEnded, this, progressDue);
    connect(runner_, &ListRunner::Ended, this, Guarded(this, &ListWindow::RunEnded));
    connect(runner_, &ListRunner::JournalFailed, this,
            [this](const QString& error) { Guard([&] { MessageBox::warning(kCaption, error); }); });
    connect(runner_, &ListRunner::SiteDown, this, Guarded(this, &ListWindow::SayTheSiteIsDown));
    clock_.setInterval(kProgressGap);
    connect(&clock_, &QTimer::timeout, this, Guarded(this, &ListWindow::UpdateProgress));

    auto* copy = new QAction(table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, Guarded(this, &ListWindow::CopySelectedRows));
    table->addAction(copy);

    auto* paste = new QShortcut(QKeySequence::Paste, this);
    connect(paste, &QShortcut::activated, this,
            [this] { Guard([&] { PasteList(QGuiApplication::clipboard()->text()); }); });
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, [this] {
        Guard([&] {
            if (openButton->isEnabled())
                ChooseFileToOpen();
        });
    });
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* start = new QShortcut(QKeySequence(key), this);
        connect(start, &QShortcut::activated, this, Guarded(this, &ListWindow::Start));
    }
}

bool ListWindow::OfferKeptRun() {
    QStringList unreadable;
    bool restored = false;
    for (const RunJournal::Kept& run : RunJournal::FindKept(journalRoot_)) {
        if (!run.error.isEmpty()) {
            unreadable << QStringLiteral("%1\n%2").arg(DescribeKeptRun(run), run.error);
            continue;
        }
        const RunOfferAnswer answer = OfferRun(run, this);
        if (answer == RunOfferAnswer::Discard) {
            DiscardKeptRun(run.folder);
            continue; // the next kept run is offered
        }
        if (answer == RunOfferAnswer::Continue)
            restored = OpenKeptRun(run.folder);
        break;
    }
    if (!unreadable.isEmpty())
        MessageBox::warning(kCaption, QStringLiteral("以下保留的查询无法读取，记录文件保留原样，"
                                                     "没有删除：\n\n%1")
                                          .arg(unreadable.join(QStringLiteral("\n\n"))));
    return restored;
}

bool ListWindow::OpenKeptRun(const QString& folder) {
    if (runner_->Busy())
        return false;
    QString error;
    std::unique_ptr<RunJournal> run = RunJournal::Open(folder, error);
    if (!run) {
        MessageBox::warning(kCaption,
                            QStringLiteral("无法打开保留的查询：%1\n记录保留在 %2，没有删除。")
                                .arg(error, QDir::toNativeSeparators(folder)));
        return false;
    }
    // The kept run takes the place of a list still coming in.
    reader_.Cancel();
    StopFilling();
    ReleaseJournal();
    journal_ = std::move(run);
    runner_->SetJournal(journal_.get());
    model_.SetIdentifiers(journal_->Identifiers());
    error = journal_->ForEach([this](const BatchRecord& record) { model_.Restore(record); });
    if (!error.isEmpty())
        MessageBox::warning(kCaption, error);
    ShowNotes(journal_->Notes());
    UpdateControls();
    UpdateProgress();
    if (!journal_->Finished())
        Start();
    return true;
}

void ListWindow::DiscardKeptRun(const QString& folder) {
    if (const QString error = RunJournal::Discard(folder); !error.isEmpty())
        MessageBox::warning(kCaption, QStringLiteral("无法丢弃这次查询：%1").arg(error));
}

// Nothing looked up, or every row looked up and exported: nothing for a later start.
bool ListWindow::JournalDoneWith() const {
    return journal_ &&
           (journal_->DoneCount() == 0 || (journal_->Finished() && journal_->Exported()));
}

// The window's run goes on being kept on the disk, unless it holds nothing to keep.
void ListWindow::ReleaseJournal() {
    if (JournalDoneWith())
        journal_->Remove();
    runner_->SetJournal(nullptr);
    journal_.reset();
}

void ListWindow::FillRecentMenu() {
    QMenu* menu = recentButton->menu();
    menu->clear();
    const std::vector<RunJournal::Kept> runs = RunJournal::FindKept(journalRoot_);
    for (const RunJournal::Kept& run : runs) {
        QMenu* item = menu->addMenu(DescribeKeptRun(run).replace(u'\n', QStringLiteral("  ·  ")));
        if (!run.error.isEmpty()) {
            item->addAction(QStringLiteral("无法读取：%1").arg(run.error))->setEnabled(false);
            continue;
        }
        const QString folder = run.folder;
        QAction* open = item->addAction(run.Finished() ? QStringLiteral("打开(&O)")
                                                       : QStringLiteral("继续查询(&C)"));
        connect(open, &QAction::triggered, this,
                [this, folder] { Guard([&] { OpenKeptRun(folder); }); });
        QAction* discard = item->addAction(QStringLiteral("丢弃(&D)…"));
        connect(discard, &QAction::triggered, this, [this, run] {
            Guard([&] {
                if (MessageBox::askYesNo(kCaption,
                                         QStringLiteral("丢弃这次查询吗？\n%1\n已查到的%2个结果"
                                                        "将被删除，不能恢复。")
                                             .arg(DescribeKeptRun(run))
                                             .arg(run.done)) == MessageBox::Yes)
                    DiscardKeptRun(run.folder);
            });
        });
    }
    if (runs.empty())
        menu->addAction(QStringLiteral("没有保留的查询"))->setEnabled(false);
}

void ListWindow::ChooseFileToOpen() {
    if (const QString path = ChooseListToOpen(this); !path.isEmpty())
        OpenList(path);
}

void ListWindow::OpenList(const QString& path) {
    reader_.ReadFile(path);
}

void ListWindow::PasteList(const QString& text) {
    if (text.trimmed().isEmpty())
        return;
    reader_.ReadText(text);
}

void ListWindow::BindReading() {
    fill_.setInterval(0);
    connect(&fill_, &QTimer::timeout, this, Guarded(this, &ListWindow::FillStep));
    connect(&reader_, &ListReader::Read, this, Guarded(this, &ListWindow::TakeList));
    connect(&reader_, &ListReader::Failed, this, &ListWindow::SayFailure);
    connect(&reader_, &ListReader::BusyChanged, this, [this](bool reading) {
        Guard([&] {
            if (reading)
                statusBar()->showMessage(QStringLiteral("正在读取清单…（按“停止”可取消）"));
            else if (statusBar()->currentMessage().startsWith(QStringLiteral("正在读取清单")))
                statusBar()->clearMessage();
            UpdateControls();
        });
    });
}

// A long list enters the table in steps from the next turn of the window's events on, the events
// going on between them; a short one at once.
void ListWindow::FillTable(const QStringList& identifiers) {
    StopFilling();
    const bool atOnce = identifiers.size() <= kFillStep;
    model_.SetIdentifiers(atOnce ? identifiers : QStringList());
    if (atOnce)
        return;
    model_.Reserve(static_cast<int>(identifiers.size()));
    filling_ = identifiers;
    fill_.start();
}

void ListWindow::FillStep() {
    if (filled_ < filling_.size()) {
        const qsizetype step = std::min(kFillStep, filling_.size() - filled_);
        model_.Append(filling_.mid(filled_, step));
        filled_ += step;
        return;
    }
    // A turn of its own shows the list whole: its count, its progress, its controls.
    StopFilling();
    UpdateControls();
    UpdateProgress();
}

void ListWindow::StopFilling() {
    fill_.stop();
    filling_.clear();
    filled_ = 0;
}

bool ListWindow::Reading() const {
    return reader_.Busy() || fill_.isActive();
}

// While a list is read, what would act on the list waits for it; 停止 gives the read up.
void ListWindow::ShowReading() {
    if (!Reading())
        return;
    for (QPushButton* button : {openButton, recentButton, startButton, againButton, zeroButton})
        button->setEnabled(false);
    if (reader_.Busy())
        stopButton->setEnabled(true);
}

void ListWindow::StopClicked() {
    if (reader_.Busy())
        reader_.Cancel();
    else
        runner_->Stop();
}

void ListWindow::TakeList(const ReadList& list) {
    if (list.cancelled)
        return;
    if (!list.error.isEmpty()) {
        MessageBox::warning(kCaption, list.error);
        return;
    }
    // The notes describe the list the table shows: they change only when it does.
    if (runner_->Busy()) {
        Queue(list.identifiers);
        ShowNotes(notes->toPlainText().split(u'\n', Qt::SkipEmptyParts) + list.notes);
        return;
    }
    if (!AskToReplace())
        return;
    Replace(list, [this, notes = list.notes, lostZeros = list.lostZeros] {
        ShowNotes(notes);
        OfferLeadingZeros(lostZeros);
    });
}

void ListWindow::OfferLeadingZeros(const QStringList& lostZeros) {
    lostZeros_ = lostZeros;
    zeroButton->setText(QStringLiteral("为%1个号码补上开头的0(&Z)").arg(lostZeros.size()));
    zeroButton->setVisible(!lostZeros.isEmpty());
    UpdateControls();
}

void ListWindow::RestoreLeadingZeros() {
    if (runner_->Busy() || Reading() || model_.DoneCount() > 0 || lostZeros_.isEmpty())
        return;
    const QSet<QString> lost(lostZeros_.cbegin(), lostZeros_.cend());
    ReadList restoredList;
    QSet<QString> seen;
    for (const QString& identifier : model_.Identifiers()) {
        const QString restored = lost.contains(identifier) ? u'0' + identifier : identifier;
        if (!seen.contains(restored))
            restoredList.identifiers << restored;
        seen.insert(restored);
    }
    if (journal_) {
        restoredList.sheet = journal_->Sheet();
        restoredList.path = journal_->Source();
    }
    const qsizetype restored = lostZeros_.size();
    // The same list, its 0s put back: nothing to ask.
    Replace(restoredList, [this, restored] {
        OfferLeadingZeros({});
        notes->appendPlainText(QStringLiteral("已为%1个只有14位的号码补上开头的0").arg(restored));
        notes->show();
    });
}

bool ListWindow::AskToReplace() {
    const QString question =
        model_.DoneCount() > 0
            ? QStringLiteral("用新的清单替换现在的清单吗？\n现在清单的查询结果会保留，可以从"
                             "“最近的查询”再打开。")
            : QStringLiteral("用新的清单替换现在的清单吗？\n现在的清单有%1个号码，还没有查询。")
                  .arg(model_.rowCount());
    return model_.rowCount() == 0 || MessageBox::askYesNo(kCaption, question) == MessageBox::Yes;
}

// A new list is a new run in a folder of its own, made away from the window's events: the old one
// stays as it is until the new one is safely on the disk, so the window and its journal never
// disagree. `taken` follows once the list is the window's.
void ListWindow::Replace(const ReadList& list, std::function<void()> taken) {
    reader_.MakeRun(
        journalRoot_, list,
        [this, taken = std::move(taken)](std::unique_ptr<RunJournal> next, const QString& error) {
            Guard([&] {
                if (TakeRun(std::move(next), error))
                    taken();
            });
        });
}

bool ListWindow::TakeRun(std::unique_ptr<RunJournal> next, const QString& error) {
    if (!next) {
        MessageBox::warning(kCaption, error + QStringLiteral("\n现在的清单保持不变。"));
        return false;
    }
    ReleaseJournal();
    journal_ = std::move(next);
    runner_->SetJournal(journal_.get());
    FillTable(journal_->Identifiers());
    summary_.clear();
    lastExport_.clear();
    ShowSummary();
    openExportButton->hide();
    openFolderButton->hide();
    statusBar()->showMessage(
        QStringLiteral("清单里有%1个号码").arg(journal_->Identifiers().size()));
    UpdateControls();
    UpdateProgress();
    return true;
}

// During a run a list brought in goes to the end of the one being looked up.
void ListWindow::Queue(const QStringList& identifiers) {
    const int added = model_.Append(identifiers);
    if (const QString error = journal_->SetList(model_.Identifiers()); !error.isEmpty())
        MessageBox::warning(kCaption, error);
    statusBar()->showMessage(QStringLiteral("已把%1个号码排到清单末尾").arg(added));
    UpdateProgress();
}

void ListWindow::ShowNotes(const QStringList& lines) {
    notes->setPlainText(lines.join(u'\n'));
    notes->setVisible(!lines.isEmpty());
}

void ListWindow::Start() {
    if (runner_->Busy() || Reading() || !model_.FirstWaiting())
        return;
    // The run starts from the event loop, not inside the click or key that asked for it.
    QTimer::singleShot(0, runner_, Guarded(runner_, &ListRunner::Run));
    startButton->setEnabled(false);
    doneAtStart_ = model_.DoneCount();
}

void ListWindow::AskFailedAgain() {
    if (runner_->Busy())
        return;
    if (model_.ResetFailed() > 0)
        Start();
}

// The run paused itself: said in the status bar and beside the progress, where 继续 is, without
// a box that would stand in the way of 继续.
void ListWindow::SayTheSiteIsDown(int) {
    statusBar()->showMessage(kSiteDownWords + QStringLiteral("：网站恢复后请按“继续”"));
    UpdateProgress();
}

void ListWindow::RunEnded() {
    const std::chrono::milliseconds took = runTime_;
    UpdateControls();
    UpdateProgress();
    if (model_.DoneCount() > doneAtStart_) {
        lastExport_.clear();
        summary_ = QStringLiteral("%1：%2个号码，%3；用时 %4。")
                       .arg(model_.FirstWaiting() ? QStringLiteral("查询已停止")
                                                  : QStringLiteral("查询完毕"))
                       .arg(model_.rowCount())
                       .arg(KindCounts(), Clock(took));
        ShowSummary();
        if (!isActiveWindow())
            alert_(this);
    }
    if (closeWhenEnded_)
        QTimer::singleShot(0, this, &QWidget::close);
}

void ListWindow::OpenOfferPage(const QModelIndex& index) {
    if (index.column() != ListModel::kOfferPage)
        return;
    const QString address = index.data().toString();
    if (!address.isEmpty())
        ServiceDesk::OpenInBrowser(QUrl(address));
}

void ListWindow::ChooseFileToExport() {
    if (model_.DoneCount() == 0) {
        MessageBox::warning(kCaption, QStringLiteral("还没有查完的号码，没有可以导出的结果。"));
        return;
    }
    const ExportRows rows = RowsToExport();
    const QString path = ChooseExportFile(
        this, DefaultExportPath(journal_ ? journal_->Source() : QString(), QDate::currentDate()));
    if (!path.isEmpty())
        ExportTo(path, rows);
}

// The rows 显示 shows, when it leaves some out, or all of them: the user says which.
ListWindow::ExportRows ListWindow::RowsToExport() {
    const int shown = filter_.rowCount();
    if (filter_.Shown() == RowFilter::Show::All || shown == model_.rowCount())
        return ExportRows::All;
    const QString question = QStringLiteral("只导出“显示”里的%1行吗？\n选“否”导出全部%2行。")
                                 .arg(shown)
                                 .arg(model_.rowCount());
    return MessageBox::askYesNo(kCaption, question) == MessageBox::Yes ? ExportRows::Shown
                                                                       : ExportRows::All;
}

bool ListWindow::ExportTo(const QString& path, ExportRows rows) {
    if (!journal_)
        return false;
    RecordChoice chosen;
    QSet<QString> shown;
    if (rows == ExportRows::Shown) {
        for (int row = 0; row < filter_.rowCount(); ++row)
            shown.insert(filter_.index(row, ListModel::kIdentifier).data().toString());
        chosen = [&](const BatchRecord& record) { return shown.contains(record.identifier); };
    }
    if (const QString error = ExportTable(*journal_, path, batch::FormatOfName(path), chosen);
        !error.isEmpty()) {
        MessageBox::warning(kCaption, error);
        return false;
    }
    exported_ = path;
    lastExport_ = QDir::toNativeSeparators(path);
    const int waiting = model_.rowCount() - model_.DoneCount();
    QString said = runner_->Busy() && waiting > 0
                       ? QStringLiteral("已把查完的%1个号码导出到 %2（还有%3个没有查完）")
                             .arg(model_.DoneCount())
                             .arg(lastExport_)
                             .arg(waiting)
                       : QStringLiteral("已导出到 %1").arg(lastExport_);
    // Only a table of every row lets the run go: one of the rows shown leaves the others unsaved.
    if (rows == ExportRows::All) {
        if (const QString error = journal_->MarkExported(path); !error.isEmpty())
            said += QStringLiteral("（%1；这次查询会保留到下次打开）").arg(error);
    }
    statusBar()->showMessage(said);
    ShowSummary();
    openExportButton->show();
    openFolderButton->show();
    return true;
}

void ListWindow::OpenExported(bool folder) {
    const QString target = folder ? QFileInfo(exported_).absolutePath() : exported_;
    if (!open_(QUrl::fromLocalFile(target)))
        MessageBox::warning(kCaption,
                            QStringLiteral("无法打开 %1").arg(QDir::toNativeSeparators(target)));
}

void ListWindow::CopySelectedRows() {
    QModelIndexList selected = table->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<QStringList> rows;
    for (const QModelIndex& index : selected) {
        QStringList cells;
        for (int column = 0; column < filter_.columnCount(); ++column)
            cells << filter_.index(index.row(), column).data().toString();
        rows << cells;
    }
    if (!rows.isEmpty())
        QGuiApplication::clipboard()->setMimeData(RowsForClipboard(rows).release());
}

void ListWindow::UpdateControls() {
    const ListRunner::State state = runner_->Current();
    const bool idle = state == ListRunner::State::Idle;
    const bool paused = state == ListRunner::State::Paused;
    openButton->setEnabled(idle);
    recentButton->setEnabled(idle);
    startButton->setEnabled(idle && model_.FirstWaiting().has_value());
    pauseButton->setEnabled(state == ListRunner::State::Running);
    continueButton->setEnabled(state == ListRunner::State::Pausing || paused);
    stopButton->setEnabled(!idle);
    againButton->setEnabled(idle && model_.FailedCount() > 0);
    // During a run too: what is done so far, or a word on why there is nothing yet.
    exportButton->setEnabled(model_.rowCount() > 0);
    zeroButton->setEnabled(idle && model_.DoneCount() == 0 && !lostZeros_.isEmpty());
    ShowReading();
    if (idle)
        clock_.stop();
    else
        clock_.start();
}

void ListWindow::UpdateProgress() {
    sinceProgress_.start();
    const int total = model_.rowCount();
    const int done = model_.DoneCount();
    const ListRunner::State state = runner_->Current();
    progress->setMaximum(std::max(total, 1));
    progress->setValue(done);
    // An empty window has nothing to count: no 0/1.
    progress->setTextVisible(total > 0);
    inFlightLabel->setText(InFlightWords());
    UpdateTime(state);
    failedLabel->setText(total > 0 ? QStringLiteral("失败 %1 个").arg(model_.FailedCount())
                                   : QString());
    UpdateShowBox();
    UpdateDetail();

    const bool showing = state != ListRunner::State::Idle;
    const QString paused =
        state == ListRunner::State::Paused ? QStringLiteral("已暂停 ") : QString();
    setWindowTitle(showing
                       ? QStringLiteral("%1%2/%3 · %4").arg(paused).arg(done).arg(total).arg(kTitle)
                       : kTitle);
    taskbar_.Show(!showing                             ? TaskbarProgress::Look::None
                  : state == ListRunner::State::Paused ? TaskbarProgress::Look::Paused
                  : model_.FailedCount() > 0           ? TaskbarProgress::Look::Failed
                                                       : TaskbarProgress::Look::Normal,
                  done, total);
}

void ListWindow::UpdateTime(ListRunner::State state) {
    if (state == ListRunner::State::Idle) {
        timeLabel->clear();
        return;
    }
    // The run's clock stands still while it is paused.
    const std::chrono::milliseconds elapsed = runner_->Elapsed();
    runTime_ = elapsed;
    if (const auto left = runner_->TimeLeft(model_.rowCount() - model_.DoneCount())) {
        timeLabel->setText(
            QStringLiteral("已用 %1，预计还要 %2").arg(Clock(elapsed), Clock(*left)));
    } else {
        timeLabel->setText(QStringLiteral("已用 %1").arg(Clock(elapsed)));
    }
}

// 全部, 待查, 失败 and each kind the list holds, each with its count; the choice kept as the
// counts change.
void ListWindow::UpdateShowBox() {
    QList<std::pair<QString, int>> items;
    const int total = model_.rowCount();
    items.append({QStringLiteral("全部 %1").arg(total), ShowKey(RowFilter::Show::All)});
    if (const int waiting = total - model_.DoneCount(); waiting > 0)
        items.append({QStringLiteral("待查 %1").arg(waiting), ShowKey(RowFilter::Show::Waiting)});
    for (int k = 0; k < kRecordKinds; ++k) {
        const auto kind = static_cast<RecordKind>(k);
        if (const int count = model_.KindCount(kind); count > 0)
            items.append({QStringLiteral("%1 %2").arg(KindWords(kind)).arg(count),
                          ShowKey(RowFilter::Show::Kind, kind)});
    }
    if (const int failed = model_.FailedCount(); failed > 0)
        items.append({QStringLiteral("失败 %1").arg(failed), ShowKey(RowFilter::Show::Failed)});

    const int shown = ShowKey(filter_.Shown(), filter_.ShownKind());
    // The rows shown now stay a choice, with no count, until the user picks another.
    if (std::none_of(items.cbegin(), items.cend(),
                     [&](const auto& item) { return item.second == shown; })) {
        const QString word = filter_.Shown() == RowFilter::Show::Kind
                                 ? KindWords(filter_.ShownKind())
                             : filter_.Shown() == RowFilter::Show::Failed ? QStringLiteral("失败")
                                                                          : QStringLiteral("待查");
        items.append({word + QStringLiteral(" 0"), shown});
    }
    bool same = showBox->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = showBox->itemText(i) == items[i].first && showBox->itemData(i) == items[i].second;
    if (same)
        return;
    const QSignalBlocker quiet(showBox);
    showBox->clear();
    for (const auto& [text, key] : items) {
        if (key >= ShowKey(RowFilter::Show::Kind))
            showBox->addItem(MarkOf(static_cast<RecordKind>(key % 100)), text, key);
        else
            showBox->addItem(text, key);
    }
    showBox->setCurrentIndex(showBox->findData(shown));
}

void ListWindow::ShowChosenRows() {
    const int key = showBox->currentData().toInt();
    filter_.SetShow(static_cast<RowFilter::Show>(key / 100), static_cast<RecordKind>(key % 100));
}

// The selected row's whole sentence, which the 状态 column gives in a word or two.
void ListWindow::UpdateDetail() {
    const QModelIndex current = filter_.mapToSource(table->currentIndex());
    if (!current.isValid()) {
        detailLabel->clear();
        return;
    }
    const ListRow& row = model_.Row(current.row());
    detailLabel->setText(
        QStringLiteral("%1：%2").arg(row.identifier, ListModel::StatusSentence(row)));
}

void ListWindow::ShowSummary() {
    summaryLabel->setText(summary_ + (lastExport_.isEmpty()
                                          ? QStringLiteral("结果还没有导出。")
                                          : QStringLiteral("已导出到 %1。").arg(lastExport_)));
    summaryLabel->setVisible(!summary_.isEmpty());
}

// How many of each kind, and how many wait, as the summary words them.
QString ListWindow::KindCounts() const {
    QStringList counts{KindCountWords(model_.KindCounts())};
    if (const int waiting = model_.rowCount() - model_.DoneCount(); waiting > 0)
        counts << QStringLiteral("待查 %1").arg(waiting);
    counts.removeAll(QString());
    return counts.join(QStringLiteral(" · "));
}

void ListWindow::SayFailure(const QString& what) noexcept {
    try {
        const QString words =
            QStringLiteral("出错了，这一步没有完成（%1）；查完的结果都还在，可以接着操作")
                .arg(what);
        statusBar()->showMessage(words);
        notes->appendPlainText(words);
        notes->show();
    } catch (...) {
        // Nothing is left to say it with (no memory): the window goes on as it was.
    }
}

// The row in flight, and once it has waited long for the site, that it waits and how long.
QString ListWindow::InFlightWords() const {
    const int row = runner_->InFlightRow();
    if (row < 0)
        return runner_->PausedForSite() ? kSiteDownWords : QString();
    const QString& identifier = model_.Row(row).identifier;
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(runner_->Waited());
    if (runner_->Waited() < runner_->LongWait())
        return QStringLiteral("正在查询 %1").arg(identifier);
    return QStringLiteral("正在查询 %1，查询网站已%2秒没有回应")
        .arg(identifier)
        .arg(waited.count());
}

void ListWindow::closeEvent(QCloseEvent* event) {
    Guard([&] {
        if (runner_->Busy()) {
            event->ignore();
            if (MessageBox::askYesNo(
                    kCaption, QStringLiteral("正在查询。要停止查询并关闭窗口吗？\n查完的结果都已"
                                             "保存，下次打开时可以接着查。")) == MessageBox::Yes) {
                closeWhenEnded_ = true;
                reader_.Cancel();
                runner_->Stop();
            }
            return;
        }
        // A list being read is not the user's yet: closing gives its read up.
        reader_.Cancel();
        StopFilling();
        // The run is kept for the next start unless it was looked up to its end and exported.
        if (JournalDoneWith())
            ReleaseJournal();
        event->accept();
    });
}

void ListWindow::dragEnterEvent(QDragEnterEvent* event) {
    Guard([&] {
        if (!LocalFiles(event->mimeData()).isEmpty())
            event->acceptProposedAction();
    });
}

void ListWindow::dropEvent(QDropEvent* event) {
    Guard([&] {
        const QStringList files = LocalFiles(event->mimeData());
        if (files.isEmpty())
            return;
        event->acceptProposedAction();
        // The drop's own handling ends first: a column choice or a message box waits on the user.
        const QString path = files.first();
        QTimer::singleShot(0, this, [this, path] { Guard([&] { OpenList(path); }); });
    });
}

} // namespace xjt::list
