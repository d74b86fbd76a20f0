#include "LookupFixture.h"
#include "text/TextOps.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace xjt::test {
namespace {

using namespace std::chrono_literals;

using InputDuringLookup = LookupTest;

// The window keeps painting while a lookup waits, but a key typed and a button clicked meanwhile
// reach the window only after the lookup, in the order they came.
TEST_F(InputDuringLookup, IsHandledOnceTheLookupHasEnded) {
    loopback::Reply slowTokenPage = TokenPage(QStringLiteral("t"));
    slowTokenPage.delay = 400ms;
    StartSite({slowTokenPage, GbkPage(QStringLiteral("<p>网站改版了</p>"))});
    OpenWindow();
    const QString sample = form->edtIMEI->text();

    QTimer::singleShot(100ms, form.get(), [&] {
        QWindow* window = form->windowHandle();
        QTest::keyClick(window, Qt::Key_5);
        QTest::mouseClick(window, Qt::LeftButton, {},
                          form->btn2->mapTo(form.get(), form->btn2->rect().center()));
    });
    form->edtIMEI->setFocus();
    QTest::keyClick(form->edtIMEI, Qt::Key_Return);

    const QString lookupPane =
        JoinLines({QStringLiteral("正在查询苹果信息"),
                   QStringLiteral("软件获取查询数据异常无法使用,请加入我们的QQ群:"
                                  "507318264获取新版"),
                   QStringLiteral("查询结束")});
    EXPECT_EQ(Pane(), lookupPane);
    EXPECT_EQ(form->edtIMEI->text(), sample);
    EXPECT_TRUE(browser.opened.isEmpty());

    QCoreApplication::processEvents();
    EXPECT_EQ(form->edtIMEI->text(), sample + u'5');
    EXPECT_EQ(Pane(), QStringLiteral("当前字符长度为:16  (电信14位/正常15位)"));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().toString(), kServiceBase + QStringLiteral("url.asp?buy=find"));
}

// One thing the user does, the way the window system hands it to the window: a left click in
// the middle of a control, or a key typed into whatever has the focus.
struct Gesture {
    const char* click = nullptr;
    Qt::Key key = Qt::Key_unknown;
};

Gesture ClickOn(const char* control) {
    return {control, Qt::Key_unknown};
}

Gesture Press(Qt::Key key) {
    return {nullptr, key};
}

// The site answers the device lookup once the test opens the gate (the token page only then),
// so that the user's input certainly comes while the lookup waits; a gate never opened lets the
// site answer after a few seconds.
class InputWhileWaiting : public LookupTest {
protected:
    void StartGatedSite() {
        std::shared_future<void> gate = gate_.get_future().share();
        const loopback::Reply tokenPage = TokenPage(QStringLiteral("t"));
        const loopback::Reply resultPage = GbkPage(QStringLiteral("<p>网站改版了</p>"));
        site = std::make_unique<loopback::LoopbackSite>(
            [gate, tokenPage, resultPage](const loopback::Request& request) {
                if (std::string_view(request.head).starts_with("GET")) {
                    gate.wait_for(5s);
                    return tokenPage;
                }
                return resultPage;
            });
    }

    // Starts a device lookup with Return in the IMEI field; the gestures come while it waits.
    // Returns once the lookup has ended and what was held meanwhile has been handed on.
    void LookUpWhileTheUserDoes(const std::vector<Gesture>& gestures) {
        QTimer::singleShot(0, form.get(), [&] {
            for (const Gesture& gesture : gestures)
                Give(gesture);
            gate_.set_value();
        });
        form->edtIMEI->setFocus();
        QTest::keyClick(form->edtIMEI, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    QWidget* Control(const char* name) const {
        return form->findChild<QWidget*>(QLatin1String(name));
    }

    std::string FocusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : std::string();
    }

    std::vector<std::string> OpenedPages() const {
        std::vector<std::string> pages;
        for (const QUrl& url : browser.opened)
            pages.push_back(url.toString().toStdString());
        return pages;
    }

private:
    void Give(const Gesture& gesture) {
        QWindow* window = form->windowHandle();
        if (gesture.click) {
            QWidget* control = Control(gesture.click);
            ASSERT_NE(control, nullptr) << gesture.click;
            QTest::mouseClick(window, Qt::LeftButton, {},
                              control->mapTo(form.get(), control->rect().center()));
        } else {
            QTest::keyClick(window, gesture.key);
        }
    }

    std::promise<void> gate_;
};

struct HeldCase {
    const char* name;
    std::vector<Gesture> gestures;
    std::vector<const char*> pages; // the service pages opened, in order
    const char* typedIccid;         // what the ICCID field gained at its end
    const char* focus;
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldClicks : public InputWhileWaiting, public testing::WithParamInterface<HeldCase> {};

// Every click lands on the control it was made on, in order, and keys follow the focus those
// clicks gave.
TEST_P(HeldClicks, LandWhereTheyWereMade) {
    const HeldCase& c = GetParam();
    StartGatedSite();
    OpenWindow();
    const QString imei = form->edtIMEI->text();
    const QString iccid = form->edticcid->text();

    LookUpWhileTheUserDoes(c.gestures);

    std::vector<std::string> pages;
    for (const char* page : c.pages)
        pages.push_back(kServiceBase.toStdString() + "url.asp?buy=" + page);
    EXPECT_EQ(OpenedPages(), pages);
    EXPECT_EQ(form->edticcid->text().toStdString(), iccid.toStdString() + c.typedIccid);
    EXPECT_EQ(form->edtIMEI->text(), imei);
    EXPECT_EQ(FocusName(), c.focus);
    EXPECT_EQ(site->Requests().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, HeldClicks,
    testing::Values(HeldCase{"TwoServiceButtons",
                             {ClickOn("btn1"), ClickOn("btn2")},
                             {"iphone", "find"},
                             "",
                             "btn2"},
                    HeldCase{"FieldThenText",
                             {ClickOn("edticcid"), Press(Qt::Key_End), Press(Qt::Key_7)},
                             {},
                             "7",
                             "edticcid"},
                    HeldCase{"FieldTextThenButton",
                             {ClickOn("edticcid"), Press(Qt::Key_End), Press(Qt::Key_7),
                              ClickOn("btn1")},
                             {"iphone"},
                             "7",
                             "btn1"},
                    HeldCase{"ButtonThenFieldAndText",
                             {ClickOn("btn2"), ClickOn("edticcid"), Press(Qt::Key_End),
                              Press(Qt::Key_8), ClickOn("btn1")},
                             {"find", "iphone"},
                             "8",
                             "btn1"}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

struct StarterCase {
    const char* name;
    std::vector<Gesture> gestures;
    const char* typedImei; // what the IMEI field gained at its end
    const char* focus;
};

void PrintTo(const StarterCase& c, std::ostream* out) {
    *out << c.name;
}

class ImpatientInput : public InputWhileWaiting, public testing::WithParamInterface<StarterCase> {};

// What would start a lookup while one waits is dropped; everything around it still arrives.
TEST_P(ImpatientInput, NeverQueuesAnotherLookup) {
    const StarterCase& c = GetParam();
    StartGatedSite();
    OpenWindow();
    const QString imei = form->edtIMEI->text();

    LookUpWhileTheUserDoes(c.gestures);

    EXPECT_EQ(site->Requests().size(), 2u);
    EXPECT_EQ(form->edtIMEI->text().toStdString(), imei.toStdString() + c.typedImei);
    EXPECT_EQ(FocusName(), c.focus);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, ImpatientInput,
    testing::Values(
        StarterCase{"SameButtonTwice",
                    {ClickOn("btnimei"), Press(Qt::Key_End), Press(Qt::Key_5), ClickOn("btnimei")},
                    "5",
                    "edtIMEI"},
        StarterCase{
            "OtherButtonThenField", {ClickOn("btniccid"), ClickOn("edticcid")}, "", "edticcid"},
        StarterCase{"ReturnAndEnterInBothFields",
                    {Press(Qt::Key_Return), Press(Qt::Key_Enter), ClickOn("edticcid"),
                     Press(Qt::Key_Return), Press(Qt::Key_Enter)},
                    "",
                    "edticcid"},
        StarterCase{
            "KeysOnAFocusedLookupButton",
            {Press(Qt::Key_Tab), Press(Qt::Key_Space), Press(Qt::Key_Return), Press(Qt::Key_Enter)},
            "",
            "btnimei"}),
    [](const testing::TestParamInfo<StarterCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace xjt::test
