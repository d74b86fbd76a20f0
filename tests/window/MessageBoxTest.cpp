#include "MessageBox.h"
#include "BoxCopy.h"
#include "ModalBoxes.h"
#include "ServiceDesk.h"
#include "SystemWindow.h"
#include "UrlCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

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

// The buttons are copied as the system's boxes copy theirs: without the marks of their mnemonics,
// and a doubled "&", which shows as one, as one.
TEST(MessageBoxTest, CtrlCCopiesButtonsWithoutTheirMnemonicMarks) {
    QMessageBox box(QMessageBox::Information, kCaption, kQuestion, QMessageBox::NoButton);
    for (const char16_t* text : {u"是(&Y)", u"否(&N)", u"R&&D", u"&&&A", u"尾&"})
        box.addButton(QString::fromUtf16(text), QMessageBox::AcceptRole);
    CopyWholeBoxOnCtrlC(box);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box.windowHandle(), Qt::Key_C, Qt::ControlModifier);

    const QString line = QStringLiteral("---------------------------\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              line + kCaption + u'\n' + line + kQuestion + u'\n' + line +
                  QStringLiteral("是(Y)   否(N)   R&D   &A   尾   \n") + line);
}

} // namespace
} // namespace xjt
