// The system's reasons for a failed file operation, in Chinese whatever language it gave them in.
#include "batch/SystemError.h"

#include <QFile>

#include <gtest/gtest.h>

namespace xjt::batch::test {
namespace {

TEST(FileErrorWords, TheSystemsEnglishReasonsAreSaidInChinese) {
    const struct {
        const char* system;
        const char16_t* words;
    } cases[] = {
        {"No such file or directory", u"文件或文件夹不存在"},          // glibc
        {"The system cannot find the file specified.", u"文件不存在"}, // Windows, Wine
        {"File not found.", u"文件不存在"},                            // Qt's, on Windows
        {"Permission denied", u"没有权限"},
        {"Access is denied.", u"没有权限"},
        {"No space left on device", u"磁盘已满"},
        {"There is not enough space on the disk.", u"磁盘已满"},
        {"Read-only file system", u"磁盘是只读的"},
        {"Is a directory", u"这是一个文件夹，不是文件"},
        {"Totally new reason", u"系统错误：Totally new reason"},
        {"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileErrorWords(QString::fromLatin1(c.system)), QString::fromUtf16(c.words))
            << c.system;
    // A Chinese Windows says it in Chinese already.
    EXPECT_EQ(FileErrorWords(QStringLiteral("系统找不到指定的文件。")),
              QStringLiteral("系统找不到指定的文件。"));
}

TEST(FileErrorWords, AMissingFilesReasonAsQtGivesIt) {
    QFile missing(QStringLiteral("no-such-folder-here/no-such-list.txt"));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    const QString words = FileErrorWords(missing.errorString());
    EXPECT_TRUE(words.contains(QStringLiteral("不存在"))) << words.toStdString();
}

} // namespace
} // namespace xjt::batch::test
