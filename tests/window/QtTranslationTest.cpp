#include "window/QtTranslation.h"

#include "tests/support/ModalBoxes.h"
#include "window/MessageBox.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace xjt {
namespace {

// A box the program shows, with the first character of each of its buttons in Chinese.
struct BoxCase {
    const char* name;
    void (*show)();
    std::vector<std::pair<QMessageBox::StandardButton, QString>> buttons;
    QMessageBox::StandardButton answer;
    bool systemBoxOnWindows; // in the system's own language there
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class QtTranslationTest : public testing::TestWithParam<BoxCase> {};

TEST_P(QtTranslationTest, BoxButtonsReadInChinese) {
    const BoxCase& c = GetParam();
#ifdef Q_OS_WIN
    if (c.systemBoxOnWindows)
        GTEST_SKIP() << "the system's own box, in the system's language";
#endif
    if (!InstallQtChineseTranslation(*qApp)) {
        GTEST_SKIP() << "qtbase_zh_CN is not installed in "
                     << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    }
    test::AnswerMessageBox answer([&c](test::ShownBox& box) {
        for (const auto& [button, first] : c.buttons)
            EXPECT_TRUE(box.buttonText(button).startsWith(first))
                << box.buttonText(button).toStdString();
        box.click(c.answer);
    });
    c.show();
}

// The file dialog's words are Chinese too: a folder's type is 文件夹, not "Folder".
TEST(QtTranslation, FileDialogTypesReadInChinese) {
    if (!InstallQtChineseTranslation(*qApp)) {
        GTEST_SKIP() << "qtbase_zh_CN is not installed in "
                     << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QAbstractFileIconProvider provider;
    const QString folder = provider.type(QFileInfo(dir.path()));
    EXPECT_EQ(folder, QStringLiteral("文件夹")) << folder.toStdString();
    // Everything else is Qt's own translation, as before.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

INSTANTIATE_TEST_SUITE_P(
    ProgramBoxes, QtTranslationTest,
    testing::Values(
        BoxCase{"Offer",
                [] { MessageBox::askYesNo(QStringLiteral("系统提示"), QStringLiteral("是否?")); },
                {{QMessageBox::Yes, QStringLiteral("是")}, {QMessageBox::No, QStringLiteral("否")}},
                QMessageBox::No,
                true},
        BoxCase{"NoBrowser",
                [] {
                    MessageBox::warning(QStringLiteral("系统提示"),
                                        QStringLiteral("无法打开浏览器，请手动访问："));
                },
                {{QMessageBox::Ok, QStringLiteral("确定")}},
                QMessageBox::Ok,
                false}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace xjt
