#include "TForm1.h"

#include "CjkFont.h"
#include "FormRole.h"
#include "HandlerEdge.h"
#include "IntroText.h"
#include "LengthHints.h"
#include "LookupStarters.h"
#include "MemoEdit.h"
#include "OverrideCursor.h"

#include "lookup/DeviceLookup.h"
#include "lookup/IccidLookup.h"
#include "lookup/LookupAbandoned.h"
#include "lookup/LookupContext.h"
#include "text/TextOps.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace xjt {

namespace {

constexpr int kClientWidth = 622;
constexpr int kClientHeight = 367;
constexpr int kGroupBoxHeight = 97;

const QString kCaption =
    QStringLiteral("青石寻机通 V1  苹果手机信息查询,提供专业找回被偷被盗被抢手机服务");

template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TForm1::TForm1(QString queryBaseUrl, QString serviceBaseUrl, const ContactLines& contacts,
               QWidget* parent)
    : QWidget(parent)
    , Memo1(Named(new MemoEdit(this), "Memo1"))
    , GroupBox1(Named(new QGroupBox(this), "GroupBox1"))
    , lbl1(Named(new QLabel(GroupBox1), "lbl1"))
    , lbl2(Named(new QLabel(GroupBox1), "lbl2"))
    , edtIMEI(Named(new QLineEdit(GroupBox1), "edtIMEI"))
    , btnimei(Named(new QPushButton(GroupBox1), "btnimei"))
    , edticcid(Named(new QLineEdit(GroupBox1), "edticcid"))
    , btniccid(Named(new QPushButton(GroupBox1), "btniccid"))
    , btn1(Named(new QPushButton(GroupBox1), "btn1"))
    , btn2(Named(new QPushButton(GroupBox1), "btn2"))
    , queryBaseUrl_(std::move(queryBaseUrl))
    , serviceDesk_(serviceBaseUrl) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    // The fonts first: the pane lays out the first lines of its text as soon as it has it, and
    // would otherwise shape them in the default font, only to do it again in its own.
    SetFonts();
    SetTexts(serviceBaseUrl, contacts);
    PlaceControls();
    SetTabOrder();
    NameForScreenReaders();
    BindEvents();
}

void TForm1::SetTexts(const QString& serviceBaseUrl, const ContactLines& contacts) {
    GroupBox1->setTitle(QStringLiteral("苹果查询"));
    lbl1->setText(QStringLiteral("请输入IMEI或序列号(12-15位):"));
    lbl2->setText(QStringLiteral("请输入ICCID查询(19-20位):"));
    edtIMEI->setText(QStringLiteral("013469002773804"));
    btnimei->setText(QStringLiteral("苹果信息查询"));
    edticcid->setText(QStringLiteral("898600F7171271417515"));
    btniccid->setText(QStringLiteral("ICCID归属查询"));
    btn1->setText(QStringLiteral("苹果专业找回"));
    btn2->setText(QStringLiteral("自助查询系统"));
    Memo1->ReplaceText(JoinLines(IntroductionLines(serviceBaseUrl, contacts)));
}

void TForm1::SetFonts() {
    setFont(FormFont(11));
    Memo1->setFont(SongTiFont(12));
    GroupBox1->setFont(SongTiFont(12));
}

void TForm1::PlaceControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(GroupBox1);
    layout->addWidget(Memo1, 1);
    GroupBox1->setFixedHeight(kGroupBoxHeight);

    lbl1->setGeometry(19, 27, 174, 13);
    lbl2->setGeometry(39, 58, 154, 13);
    edtIMEI->setGeometry(199, 24, 170, 20);
    btnimei->setGeometry(391, 24, 98, 25);
    edticcid->setGeometry(199, 55, 170, 20);
    btniccid->setGeometry(391, 55, 98, 25);
    btn1->setGeometry(495, 24, 98, 25);
    btn2->setGeometry(495, 55, 98, 25);

    resize(kClientWidth, kClientHeight);
}

void TForm1::NameForScreenReaders() {
    AnnounceAsWindow(*this);
    lbl1->setBuddy(edtIMEI);
    lbl2->setBuddy(edticcid);
    Memo1->setAccessibleName(QStringLiteral("查询结果"));
    for (QPushButton* button : {btnimei, btniccid, btn1, btn2})
        button->setAccessibleName(button->text());
}

void TForm1::SetTabOrder() {
    setTabOrder(Memo1, edtIMEI);
    setTabOrder(edtIMEI, btnimei);
    setTabOrder(btnimei, edticcid);
    setTabOrder(edticcid, btniccid);
    setTabOrder(btniccid, btn1);
    setTabOrder(btn1, btn2);
    Memo1->setFocus();
}

// Bound last, so that setting the sample texts above shows no hint.
void TForm1::BindEvents() {
    connect(btnimei, &QPushButton::clicked, this, &TForm1::btnimeiClick);
    connect(btniccid, &QPushButton::clicked, this, &TForm1::btniccidClick);
    connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    connect(edtIMEI, &QLineEdit::textChanged, this, &TForm1::edtIMEIChange);
    connect(edticcid, &QLineEdit::textChanged, this, &TForm1::edticcidChange);

    // Return (or keypad Enter) in a field presses its lookup button, and on a focused button
    // presses that button.
    connect(edtIMEI, &QLineEdit::returnPressed, btnimei, &QPushButton::click);
    connect(edticcid, &QLineEdit::returnPressed, btniccid, &QPushButton::click);
    for (QPushButton* button : {btnimei, btniccid, btn1, btn2})
        button->setAutoDefault(true);
}

// The cursor shows the user that the tool is busy; the window keeps painting and hears a request
// to close it, and what the user types or clicks meanwhile is handled once the lookup has ended,
// except what would start another lookup: an impatient user asks once.
//
// A press that comes as no input event (a screen reader's press action, a click() from code)
// reaches a lookup button even while the input is held, and would run a lookup inside the one
// that waits: it is dropped here, as a held click on the button is.
void TForm1::RunLookup(LookupSummary (&run)(const LookupContext&), const QLineEdit* field) {
    if (lookupRunning_)
        return;
    closedDuringLookup_ = false;
    {
        const OverrideCursor busy(Qt::WaitCursor);
        const QScopedValueRollback running(lookupRunning_, true);
        const ThreadKept::Lend lent(kept_);
        // The frame lets no failure out; one in making the lookup's context ends the lookup as a
        // failure with nothing written, which the window does not tell apart.
        try {
            run(ContextReading(field));
        } catch (...) {
        }
    }
    EndLookup();
}

void TForm1::EndLookup() {
    if (closedDuringLookup_) {
        heldInput_.Discard();
        pagesAsked_.clear();
        return;
    }
    heldInput_.Release(LookupStarters({btnimei, btniccid}, {edtIMEI, edticcid}));
    if (pagesAsked_.empty())
        return;
    // Behind the held input, from the event loop, as a held click on the button would open them.
    QMetaObject::invokeMethod(
        this,
        [this, keys = std::exchange(pagesAsked_, {})] {
            AtHandlerEdge([&] {
                for (const QString& key : keys)
                    serviceDesk_.OpenServicePage(key);
            });
        },
        Qt::QueuedConnection);
}

// A service page asked for by a press that comes as no input event (a screen reader's, a click()
// from code) while a lookup waits opens once the lookup has ended, as held input is handled then:
// opened inside the wait, the box that gives the address when no browser opens could not be
// answered, as the wait holds every key and click.
void TForm1::AskForServicePage(const QString& key) {
    if (lookupRunning_)
        pagesAsked_.push_back(key);
    else
        serviceDesk_.OpenServicePage(key);
}

void TForm1::WhileLookupWaits() {
    heldInput_.ProcessEvents();
    if (closedDuringLookup_)
        throw LookupAbandoned{};
}

LookupContext TForm1::ContextReading(const QLineEdit* field) {
    return LookupContext{*Memo1, serviceDesk_, queryBaseUrl_, [field] { return field->text(); },
                         [this] { WhileLookupWaits(); }};
}

// Each handler is the edge past which no failure may go (HandlerEdge.h).
void TForm1::btnimeiClick() {
    AtHandlerEdge([this] { RunLookup(RunDeviceLookup, edtIMEI); });
}

void TForm1::btniccidClick() {
    AtHandlerEdge([this] { RunLookup(RunIccidLookup, edticcid); });
}

void TForm1::btn1Click() {
    AtHandlerEdge([this] { AskForServicePage(QStringLiteral("iphone")); });
}

void TForm1::btn2Click() {
    AtHandlerEdge([this] { AskForServicePage(QStringLiteral("find")); });
}

void TForm1::edtIMEIChange() {
    AtHandlerEdge([this] { Memo1->ReplaceText(DeviceLengthHint(edtIMEI->text())); });
}

void TForm1::edticcidChange() {
    AtHandlerEdge([this] { Memo1->ReplaceText(IccidLengthHint(edticcid->text())); });
}

void TForm1::showEvent(QShowEvent* event) {
    AtHandlerEdge([&] {
        if (!std::exchange(centredOnce_, true)) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen()->availableGeometry().center());
            move(frame.topLeft());
        }
        QWidget::showEvent(event);
    });
}

// The window goes at once, also while a lookup waits on the site: the lookup gives up the next time
// its request hands control back (every few tens of milliseconds). Accepting the close only hides
// the window; the object lives on, and the application's quit takes effect once the lookup's
// handler has returned to the event loop.
void TForm1::closeEvent(QCloseEvent* event) {
    if (lookupRunning_)
        closedDuringLookup_ = true;
    AtHandlerEdge([&] { QWidget::closeEvent(event); });
}

} // namespace xjt
