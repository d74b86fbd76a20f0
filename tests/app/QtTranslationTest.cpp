/*
 * Checks that a Yes/No message box shows Chinese button texts once Qt's translation is installed,
 * and skips where installing it fails.
 */
#include "QtTranslation.h"

#include "MessageBox.h"
#include "ModalBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>

#include <gtest/gtest.h>

namespace xjt {
namespace {

TEST(QtTranslationTest, OfferButtonsReadInChinese) {
    if (!InstallQtChineseTranslation(*qApp)) {
        GTEST_SKIP() << "qtbase_zh_CN is not installed in "
                     << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    }
    // Set up before the box opens, as it reads the buttons and answers No. Only the start is
    // compared, leaving room for a shortcut letter after it.
    test::AnswerMessageBox answer([](test::ShownBox& box) {
        EXPECT_TRUE(box.buttonText(QMessageBox::Yes).startsWith(QStringLiteral("是")));
        EXPECT_TRUE(box.buttonText(QMessageBox::No).startsWith(QStringLiteral("否")));
        box.click(QMessageBox::No);
    });
    MessageBox::information(QStringLiteral("系统提示"), QStringLiteral("是否?"),
                            QMessageBox::Yes | QMessageBox::No, MessageBox::Yes);
}

} // namespace
} // namespace xjt
