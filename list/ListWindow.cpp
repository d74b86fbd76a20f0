#include "ListWindow.h"

#include "ColumnDialog.h"
#include "FileChooser.h"
#include "TableExport.h"
#include "window/MessageBox.h"
#include "window/ServiceDesk.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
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
constexpr qsizetype kFillStep = 2500;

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
    , reader_([this](const PreviewRows& rows) { return ColumnDialog::Ask(rows, this); }) {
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
    resize(960, 600);
}

ListWindow::~ListWindow() = default;

void ListWindow::BuildControls() {
    openButton = Button(QStringLiteral("打开(&O)…"), QStringLiteral("打开清单"), this);
    startButton = Button(QStringLiteral("开始(&S)"), QStringLiteral("开始查询"), this);
    pauseButton = Button(QStringLiteral("暂停(&P)"), QStringLiteral("暂停查询"), this);
    continueButton = Button(QStringLiteral("继续(&C)"), QStringLiteral("继续查询"), this);
    stopButton = Button(QStringLiteral("停止(&T)"), QStringLiteral("停止查询"), this);
    againButton =
        Button(QStringLiteral("重新查询失败的(&R)"), QStringLiteral("重新查询失败的"), this);
    exportButton =
        Button(QStringLiteral("导出 Excel 表格(&E)…"), QStringLiteral("导出 Excel 表格"), this);

    pauseBox = new QDoubleSpinBox(this);
    pauseBox->setRange(0, 600);
    pauseBox->setDecimals(1);
    pauseBox->setSingleStep(0.5);
    pauseBox->setValue(1);
    pauseBox->setSuffix(QStringLiteral(" 秒"));
    pauseBox->setAccessibleName(QStringLiteral("两次查询之间的间隔"));

    showBox = new QComboBox(this);
    showBox->addItems({QStringLiteral("全部"), QStringLiteral("失败"), QStringLiteral("有记录")});
    showBox->setAccessibleName(QStringLiteral("显示哪些行"));

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("listTable"));
    table->setAccessibleName(QStringLiteral("号码清单"));
    table->setModel(&filter_);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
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
    for (QPushButton* button : {openButton, startButton, pauseButton, continueButton, stopButton,
                                againButton, exportButton})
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
    layout->addLayout(settings);

    layout->addWidget(table, 1);

    auto* state = new QHBoxLayout;
    state->addWidget(progress, 1);
    state->addWidget(inFlightLabel);
    state->addWidget(timeLabel);
    state->addWidget(failedLabel);
    layout->addLayout(state);
    auto* told = new QHBoxLayout;
    told->addWidget(notes, 1);
    told->addWidget(zeroButton, 0, Qt::AlignTop);
    layout->addLayout(told);
    setCentralWidget(central);

    setTabOrder(openButton, startButton);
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
    connect(pauseButton, &QPushButton::clicked, runner_, Guarded(runner_, &ListRunner::Pause));
    connect(continueButton, &QPushButton::clicked, runner_,
            Guarded(runner_, &ListRunner::Continue));
    connect(stopButton, &QPushButton::clicked, this, Guarded(this, &ListWindow::StopClicked));
    connect(againButton, &QPushButton::clicked, this, Guarded(this, &ListWindow::AskFailedAgain));
    connect(exportButton, &QPushButton::clicked, this,
            Guarded(this, &ListWindow::ChooseFileToExport));
    connect(pauseBox, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        Guard([&] { runner_->SetPause(std::chrono::milliseconds(qRound64(seconds * 1000))); });
    });
    connect(showBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        Guard([&] { filter_.SetShow(static_cast<RowFilter::Show>(index)); });
    });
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

bool ListWindow::EnsureJournal() {
    if (!journal_) {
        QString error;
        journal_ = RunJournal::Create(journalRoot_, error);
        if (!journal_) {
            MessageBox::warning(kCaption, error);
            return false;
        }
        runner_->SetJournal(journal_.get());
    }
    return true;
}

bool ListWindow::OfferUnfinishedRun() {
    std::unique_ptr<RunJournal> run = RunJournal::FindUnfinished(journalRoot_);
    if (!run)
        return false;
    const QString question =
        QStringLiteral("继续上次的查询？\n上次的清单有%1个号码，已经查完%2个。")
            .arg(run->Identifiers().size())
            .arg(run->DoneCount());
    if (MessageBox::askYesNo(kCaption, question) != MessageBox::Yes) {
        run->Remove();
        return false;
    }
    journal_ = std::move(run);
    runner_->SetJournal(journal_.get());
    model_.SetIdentifiers(journal_->Identifiers());
    const QString error =
        journal_->ForEach([this](const BatchRecord& record) { model_.Restore(record); });
    if (!error.isEmpty())
        MessageBox::warning(kCaption, error);
    ShowNotes(journal_->Notes());
    UpdateControls();
    UpdateProgress();
    return true;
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

// The run's journal is made in a turn of the window's events of its own (its folder and lock
// reach the disk), the list taken in the next.
void ListWindow::TakeWithNewJournal(const ReadList& list) {
    if (!EnsureJournal())
        return;
    taking_ = true;
    QTimer::singleShot(0, this, [this, list] {
        taking_ = false;
        Guard([&] { TakeList(list); });
    });
}

// A long list enters the table in steps from the next turn of the window's events on (this one
// wrote it to the journal), the events going on between them; a short one at once.
void ListWindow::FillTable(const QStringList& identifiers) {
    fill_.stop();
    const bool atOnce = identifiers.size() <= kFillStep;
    model_.SetIdentifiers(atOnce ? identifiers : QStringList());
    filling_ = atOnce ? QStringList() : identifiers;
    filled_ = 0;
    if (!atOnce)
        fill_.start();
}

void ListWindow::FillStep() {
    const qsizetype step = std::min(kFillStep, filling_.size() - filled_);
    model_.Append(filling_.mid(filled_, step));
    filled_ += step;
    if (filled_ < filling_.size())
        return;
    fill_.stop();
    filling_.clear();
    filled_ = 0;
    UpdateControls();
    UpdateProgress();
}

// While a list is read, what would act on the list waits for it; 停止 gives the read up.
void ListWindow::ShowReading() {
    if (!Reading())
        return;
    for (QPushButton* button : {openButton, startButton, againButton, zeroButton})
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
    ShowNotes(list.notes);
    if (!list.error.isEmpty()) {
        MessageBox::warning(kCaption, list.error);
        return;
    }
    if (runner_->Busy())
        Queue(list.identifiers);
    else if (!journal_)
        TakeWithNewJournal(list);
    else if (Replace(list.identifiers))
        OfferLeadingZeros(list.lostZeros);
}

void ListWindow::OfferLeadingZeros(const QStringList& lostZeros) {
    lostZeros_ = lostZeros;
    zeroButton->setText(QStringLiteral("为%1个号码补上开头的0(&Z)").arg(lostZeros.size()));
    zeroButton->setVisible(!lostZeros.isEmpty());
    UpdateControls();
}

void ListWindow::RestoreLeadingZeros() {
    if (runner_->Busy() || model_.DoneCount() > 0 || lostZeros_.isEmpty())
        return;
    const QSet<QString> lost(lostZeros_.cbegin(), lostZeros_.cend());
    QStringList identifiers;
    QSet<QString> seen;
    for (const QString& identifier : model_.Identifiers()) {
        const QString restored = lost.contains(identifier) ? u'0' + identifier : identifier;
        if (!seen.contains(restored))
            identifiers << restored;
        seen.insert(restored);
    }
    const qsizetype restored = lostZeros_.size();
    if (!Replace(identifiers))
        return;
    OfferLeadingZeros({});
    notes->appendPlainText(QStringLiteral("已为%1个只有14位的号码补上开头的0").arg(restored));
    notes->show();
}

bool ListWindow::Replace(const QStringList& identifiers) {
    if (model_.DoneCount() > 0 &&
        MessageBox::askYesNo(kCaption,
                             QStringLiteral("用新的清单替换现在的清单吗？\n现在清单的查询结果将"
                                            "不再保留，需要的话请先导出。")) != MessageBox::Yes)
        return false;
    if (!EnsureJournal())
        return false;
    if (const QString error = journal_->Begin(identifiers); !error.isEmpty()) {
        MessageBox::warning(kCaption, error);
        return false;
    }
    FillTable(identifiers);
    statusBar()->showMessage(QStringLiteral("清单里有%1个号码").arg(identifiers.size()));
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
    UpdateControls();
    UpdateProgress();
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
    if (const QString path = ChooseExportFile(this); !path.isEmpty())
        ExportTo(path);
}

bool ListWindow::ExportTo(const QString& path) {
    if (!journal_)
        return false;
    if (const QString error = ExportTable(*journal_, path, batch::FormatOfName(path));
        !error.isEmpty()) {
        MessageBox::warning(kCaption, error);
        return false;
    }
    statusBar()->showMessage(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)));
    return true;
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
    startButton->setEnabled(idle && model_.FirstWaiting().has_value());
    pauseButton->setEnabled(state == ListRunner::State::Running);
    continueButton->setEnabled(state == ListRunner::State::Pausing || paused);
    stopButton->setEnabled(!idle);
    againButton->setEnabled(idle && model_.FailedCount() > 0);
    exportButton->setEnabled((idle || paused) && model_.DoneCount() > 0);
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
    inFlightLabel->setText(InFlightWords());
    const std::chrono::milliseconds elapsed = runner_->Elapsed();
    if (state == ListRunner::State::Idle) {
        timeLabel->clear();
    } else if (const auto left = runner_->TimeLeft(total - done)) {
        timeLabel->setText(
            QStringLiteral("已用 %1，预计还要 %2").arg(Clock(elapsed), Clock(*left)));
    } else {
        timeLabel->setText(QStringLiteral("已用 %1").arg(Clock(elapsed)));
    }
    failedLabel->setText(QStringLiteral("失败 %1 个").arg(model_.FailedCount()));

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
        // A list looked up to its end has nothing left to go on with at the next start.
        if (journal_ && model_.rowCount() > 0 && !model_.FirstWaiting()) {
            journal_->Remove();
            journal_.reset();
            runner_->SetJournal(nullptr);
        }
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
