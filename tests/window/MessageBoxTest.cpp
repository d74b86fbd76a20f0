#include "MessageBox.h"
#include "ModalBoxes.h"
#include "ServiceDesk.h"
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
    test::AnswerMessageBox answer([&](QMessageBox& box) {
        shown = true;
        box.button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(OfferAccepted());
    EXPECT_TRUE(shown);
}

TEST(MessageBoxTest, OfferIsAnOwnerlessApplicationModalInformationBox) {
    test::AnswerMessageBox answer([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), kCaption);
        EXPECT_EQ(box.text(), kQuestion);
        EXPECT_EQ(box.icon(), QMessageBox::Information);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box.parentWidget(), nullptr);
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(OfferAccepted());
}

TEST(MessageBoxTest, AnswerNoOpensNothing) {
    test::AnswerMessageBox answer([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    EXPECT_FALSE(OfferAccepted());
}

} // namespace
} // namespace xjt
