#include "LookupFixture.h"
#include "TextOps.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>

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

} // namespace
} // namespace xjt::test
