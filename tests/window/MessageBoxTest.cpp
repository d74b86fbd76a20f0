#include "MessageBox.h"
#include "ModalBoxes.h"
#include "ServiceDesk.h"
#include "SystemWindow.h"
#include "UrlCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace xjt {
namespace {

const QString kCaption = QStringLiteral("系统提示");
const QString kQuestion =
    QStringLiteral("系统检测到您的ICCID归属于中国联通，是否需要付费查询号码服务");

// Puts the China Unicom offer to the user; true when the answer opened its service page.
bool OfferAccepted() {
    test::UrlCatcher browser;
    ServiceDesk desk(QStringLiteral("http://127.0.0.1:9/service/"));
    desk.OfferPrompt(kQuestion, QStringLiteral("iccid"));
    return !browser.opened.isEmpty();
}

TEST(MessageBoxTest, ScriptedAnswerIsReturnedOnceWithoutABox) {
    MessageBox::setNextAnswer(MessageBox::Yes);
    EXPECT_TRUE(OfferAccepted());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    MessageBox::setNextAnswer(MessageBox::No);
    EXPECT_FALSE(OfferAccepted());

    // The script is used up: the next question shows a real box again.
    bool shown = false;
    test::AnswerMessageBox answer([&](test::ShownBox& box) {
        shown = true;
        box.click(QMessageBox::No);
    });
    EXPECT_FALSE(OfferAccepted());
    EXPECT_TRUE(shown);
}

TEST(MessageBoxTest, OfferIsAnOwnerlessApplicationModalInformationBox) {
    // A window of the application's own, which the box must keep from taking input.
    [[maybe_unused]] const test::SystemWindow window;
    test::AnswerMessageBox answer([](test::ShownBox& box) {
        EXPECT_EQ(box.windowTitle(), kCaption);
        EXPECT_EQ(box.text(), kQuestion);
        EXPECT_EQ(box.icon(), QMessageBox::Information);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.defaultButton(), QMessageBox::Yes);
        EXPECT_TRUE(box.blocksTheApplication());
        box.click(QMessageBox::Yes);
    });
    EXPECT_TRUE(OfferAccepted());
}

TEST(MessageBoxTest, AnswerNoOpensNothing) {
    test::AnswerMessageBox answer([](test::ShownBox& box) { box.click(QMessageBox::No); });
    EXPECT_FALSE(OfferAccepted());
}

} // namespace
} // namespace xjt
