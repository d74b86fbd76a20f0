/*
 * Presses the lookup buttons against scripted replies and reads the application's override cursor
 * while a lookup waits, while an offer is on screen and once the lookup is over. The first reading
 * comes from a timer and the second from the message box callback, because both moments fall
 * inside Click. The last is taken right after Click, which returns when the lookup has ended.
 */
#include "LookupFixture.h"
#include "tests/support/ModalBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <optional>

namespace xjt::test {
namespace {

using namespace std::chrono_literals;

// Empty means that no override is set, which the tests keep apart from an override that is itself
// an arrow.
std::optional<Qt::CursorShape> CursorShown() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

loopback::Reply Slow(loopback::Reply reply) {
    reply.delay = 400ms;
    return reply;
}

const QString kReplacedProductPage =
    QStringLiteral("<p>很抱歉，这是已更换产品的序列号，建议去官网继续查询！</p>");

using BusyCursor = LookupTest;

TEST_F(BusyCursor, ShowsWhileTheLookupWaitsAndGoesWhicheverWayItEnds) {
    struct Case {
        const char* name;
        std::vector<loopback::Reply> script;
    };
    const Case cases[] = {
        {"answer", {Slow(TokenPage(QStringLiteral("t"))), GbkPage(QStringLiteral("<p>无</p>"))}},
        {"failed result", {Slow(TokenPage(QStringLiteral("t"))), Status(500, "Oops")}},
        {"no token", {Slow(GbkPage(QStringLiteral("<p>首页</p>")))}},
        {"failed token page", {Slow(Status(503, "Service Unavailable"))}},
    };
    for (const Case& c : cases) {
        StartSite(c.script);
        OpenWindow();
        std::optional<Qt::CursorShape> meanwhile;
        // Armed before Click, which does not return until the end; 100 ms falls well inside the
        // 400 ms that Slow holds the token page.
        QTimer::singleShot(100ms, form.get(), [&] { meanwhile = CursorShown(); });
        Click(form->btnimei);
        EXPECT_EQ(meanwhile, Qt::WaitCursor) << c.name;
        EXPECT_EQ(CursorShown(), std::nullopt) << c.name;
    }
}

TEST_F(BusyCursor, OffersShowTheNormalArrow) {
    struct Case {
        const char* name;
        bool iccid;
        std::vector<loopback::Reply> script;
    };
    // The card's offer comes before any request, so its replies need no delay. The product's offer
    // follows the slow token page, when the wait cursor has already been up.
    const Case cases[] = {
        {"China Unicom card",
         true,
         {TokenPage(QStringLiteral("t")), GbkPage(QStringLiteral("<p>无</p>"))}},
        {"replaced product",
         false,
         {Slow(TokenPage(QStringLiteral("t"))), GbkPage(kReplacedProductPage)}},
    };
    for (const Case& c : cases) {
        StartSite(c.script);
        OpenWindow();
        form->edticcid->setText(QStringLiteral("89860112345678901234"));
        std::optional<Qt::CursorShape> cursorOverPrompt;
        {
            AnswerMessageBox answer([&](ShownBox& box) {
                cursorOverPrompt = CursorShown();
                box.click(QMessageBox::No);
            });
            Click(c.iccid ? form->btniccid : form->btnimei);
        }
        EXPECT_EQ(cursorOverPrompt, Qt::ArrowCursor) << c.name;
        EXPECT_EQ(CursorShown(), std::nullopt) << c.name;
    }
}

} // namespace
} // namespace xjt::test
