#include "DemoSite.h"
#include "LookupFixture.h"
#include "ModalBoxes.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace xjt::test {
namespace {

using namespace std::chrono_literals;

// Presses that come as no input event the window could hold back.
void ScreenReaderPress(QPushButton* button) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    // Animated: the click itself follows on a timer of the button's own.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void ClickFromATimer(QPushButton* button) {
    QTimer::singleShot(0, button, [button] { button->click(); });
}

void MouseClick(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

void SpaceKey(QPushButton* button) {
    QTest::keyClick(button, Qt::Key_Space);
}

struct PressCase {
    const char* name;
    const char* button;
    void (*press)(QPushButton*);
    const char* page = ""; // the service page a service button opens
    bool asInput = false;  // the press comes as input events, which the window holds at once
};

void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.name;
}

// The demo site, which once armed holds its answer to the next request until the gate opens,
// and meanwhile has the window's thread do what the test asks. A gate never opened lets the site
// answer after a few seconds.
class HeldSite {
public:
    loopback::Handler Handler() {
        return [this, demo = std::make_shared<demo::DemoSite>()](const loopback::Request& request) {
            loopback::Reply reply;
            if (armed_.exchange(false)) {
                QMetaObject::invokeMethod(context_, atHold_);
                heldUntilOpened_ = opened_.wait_for(5s) == std::future_status::ready;
                held_ = true;
            } else if (held_ && std::string_view(request.head).starts_with("GET")) {
                // Another lookup started meanwhile waits long enough for the window to paint.
                reply.delay = 100ms;
            }
            reply.bytes = demo->Reply(QByteArray::fromStdString(request.Raw())).toStdString();
            return reply;
        };
    }

    void Arm(QObject* context, std::function<void()> atHold) {
        context_ = context;
        atHold_ = std::move(atHold);
        armed_ = true;
    }
    void Open() {
        std::call_once(openOnce_, [this] { gate_.set_value(); });
    }
    bool HeldUntilOpened() const { return heldUntilOpened_; }

private:
    QObject* context_ = nullptr;
    std::function<void()> atHold_;
    std::atomic<bool> armed_{false};
    std::promise<void> gate_;
    std::shared_future<void> opened_ = gate_.get_future().share();
    std::once_flag openOnce_;
    std::atomic<bool> heldUntilOpened_{false};
    bool held_ = false; // the site's thread alone
};

class PressDuringLookup : public LookupTest, public testing::WithParamInterface<PressCase> {
protected:
    // The site's thread ends before what its handler reads goes.
    void TearDown() override { site.reset(); }

    HeldSite held;
};

// However a lookup button is pressed while a device lookup waits on the site, no second lookup
// starts inside it: the site sees one lookup's requests, the pane holds that lookup alone, and
// what the user types afterwards is still held until the lookup has ended.
TEST_P(PressDuringLookup, StartsNoSecondLookup) {
    const PressCase& c = GetParam();
    site = std::make_unique<loopback::LoopbackSite>(held.Handler());
    OpenWindow();
    const QString imei = form->edtIMEI->text();
    form->edtIMEI->setFocus();
    QTest::keyClick(form->edtIMEI, Qt::Key_Return);
    const QString oneLookup = Pane();
    const std::size_t requestsOfOne = site->Requests().size();
    ASSERT_EQ(requestsOfOne, 2u);

    auto* button = form->findChild<QPushButton*>(QLatin1String(c.button));
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    held.Arm(button, [&] {
        // The button lets go just before it clicks: the site may answer from then on.
        QObject::connect(button, &QPushButton::released, form.get(), [&] { held.Open(); });
        // Connected after the window's own handler, so it runs once that has returned.
        QObject::connect(button, &QPushButton::clicked, form.get(), [&] {
            ++clicks;
            QTest::keyClick(form->windowHandle(), Qt::Key_5);
        });
        c.press(button);
    });
    QTest::keyClick(form->edtIMEI, Qt::Key_Return);

    ASSERT_TRUE(held.HeldUntilOpened()) << "the press did not come while the site held its answer";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(site->Requests().size(), 2 * requestsOfOne);
    EXPECT_EQ(Pane(), oneLookup);
    EXPECT_EQ(form->edtIMEI->text(), imei);
    EXPECT_TRUE(button->isEnabled());

    QCoreApplication::processEvents();
    EXPECT_EQ(form->edtIMEI->text(), imei + u'5');
}

INSTANTIATE_TEST_SUITE_P(
    Presses, PressDuringLookup,
    testing::Values(PressCase{"ScreenReaderOnTheSameButton", "btnimei", ScreenReaderPress},
                    PressCase{"ScreenReaderOnTheOtherButton", "btniccid", ScreenReaderPress},
                    PressCase{"TimerClickOnTheSameButton", "btnimei", ClickFromATimer},
                    PressCase{"TimerClickOnTheOtherButton", "btniccid", ClickFromATimer}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

class ServicePressDuringLookup : public PressDuringLookup {};

// A service button pressed while a lookup waits on the site, by any way in, opens its page once
// the lookup has ended, and once. Without a browser its box then gives the address, and Return
// answers it: inside the lookup's wait every key was held, so nothing could.
TEST_P(ServicePressDuringLookup, OpensItsPageOnceTheLookupHasEnded) {
    const PressCase& c = GetParam();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http")); // no browser
    site = std::make_unique<loopback::LoopbackSite>(held.Handler());
    OpenWindow();
    auto* button = form->findChild<QPushButton*>(QLatin1String(c.button));
    ASSERT_NE(button, nullptr);

    bool answered = false;
    QString paneWhenShown;
    QString boxText;
    AnswerMessageBox answer([&](ShownBox& box) {
        paneWhenShown = Pane();
        boxText = box.text();
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
        answered = !box.isShown();
    });
    held.Arm(button, [&] {
        QObject::connect(button, &QPushButton::released, form.get(), [&] { held.Open(); });
        c.press(button);
        if (c.asInput)
            held.Open();
    });
    form->edtIMEI->setFocus();
    QTest::keyClick(form->edtIMEI, Qt::Key_Return);
    ASSERT_TRUE(held.HeldUntilOpened()) << "the press did not come while the site held its answer";
    const QString paneAfterLookup = Pane();
    EXPECT_TRUE(paneAfterLookup.endsWith(QStringLiteral("查询结束\r\n")));

    EXPECT_TRUE(QTest::qWaitFor([&] { return !paneWhenShown.isNull(); }, 10000)) << "no box showed";
    EXPECT_EQ(paneWhenShown.toStdString(), paneAfterLookup.toStdString())
        << "the box showed before the lookup had ended";
    EXPECT_EQ(boxText, QStringLiteral("无法打开浏览器，请手动访问：\n") + kServiceBase +
                           QStringLiteral("url.asp?buy=") + QLatin1String(c.page));
    EXPECT_TRUE(answered) << "Return did not answer the box";
    QCoreApplication::processEvents(); // a second box would show now, and fail the test
    EXPECT_EQ(site->Requests().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ServicePressDuringLookup,
    testing::Values(PressCase{"ScreenReaderOnBtn1", "btn1", ScreenReaderPress, "iphone"},
                    PressCase{"ScreenReaderOnBtn2", "btn2", ScreenReaderPress, "find"},
                    PressCase{"TimerClickOnBtn1", "btn1", ClickFromATimer, "iphone"},
                    PressCase{"TimerClickOnBtn2", "btn2", ClickFromATimer, "find"},
                    PressCase{"MouseOnBtn1", "btn1", MouseClick, "iphone", true},
                    PressCase{"SpaceOnBtn2", "btn2", SpaceKey, "find", true}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace xjt::test
