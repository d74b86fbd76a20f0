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
    test::AnswerMessageBox answer([](QMessageBox& box) {
        EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
        EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
        box.button(QMessageBox::No)->click();
    });
    MessageBox::information(QStringLiteral("系统提示"), QStringLiteral("是否?"),
                            QMessageBox::Yes | QMessageBox::No, MessageBox::Yes);
}

} // namespace
} // namespace xjt
