// The batch and the list window share their rules, word for word: a list read, the table format
// a file name asks for, the site address options.
#include "ListFixture.h"
#include "batch/OutputFormat.h"
#include "batch/SiteAddress.h"
#include "tests/support/ModalBoxes.h"

namespace xjt::list::test {
namespace {

using BothPrograms = ListTest;

// What the window says of a list it cannot take, and what the batch says of the same file.
TEST_F(BothPrograms, SayTheSameOfAListTheyCannotRead) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"no identifiers", "名称\n备注\n"},
        {"not text", QByteArray("\x81\x20\xff\xfe\x00\x81", 6)},
        {"a broken workbook", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteFile(QStringLiteral("list.txt"), c.bytes);
        const batch::test::RunResult batch = Run(Options(path, Path(QStringLiteral("out.csv"))));
        ASSERT_EQ(batch.status, console::kUsageError);

        const auto window = MakeWindow();
        QString said;
        {
            const xjt::test::AnswerMessageBox answer([&](xjt::test::ShownBox& box) {
                said = box.text();
                box.click(QMessageBox::Ok);
            });
            OpenListNow(*window, path);
        }
        ASSERT_FALSE(said.isEmpty());
        // The batch names the file as its command line gave it, the window by its name.
        EXPECT_TRUE(
            QString(batch.messages).replace(path, QStringLiteral("list.txt")).contains(said))
            << batch.messages.toStdString() << " / " << said.toStdString();
    }
}

TEST(FormatOfName, IsOneRuleForTheBatchAndTheWindowsExport) {
    const struct {
        const char* name;
        batch::OutputFormat format;
    } cases[] = {
        {"found.jsonl", batch::OutputFormat::JsonLines},
        {"found.JSON", batch::OutputFormat::JsonLines},
        {"结果.xlsx", batch::OutputFormat::Xlsx},
        {"found.csv", batch::OutputFormat::Csv},
        {"found.txt", batch::OutputFormat::Csv},
        {"found", batch::OutputFormat::Csv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(batch::FormatOfName(name), c.format);
        const console::CommandLine line = console::ParseCommandLine(
            {QStringLiteral("xunjitong-batch"), QStringLiteral("--output"), name}, {});
        EXPECT_EQ(line.options.format, c.format);
    }
}

TEST(SiteAddressError, IsTheBatchsMessageForEitherOption) {
    for (const QString& option : {QStringLiteral("site"), QStringLiteral("service-site")}) {
        const QString address = QStringLiteral("ftp://example.com");
        const console::CommandLine line = console::ParseCommandLine(
            {QStringLiteral("xunjitong-batch"), QStringLiteral("--") + option, address}, {});
        EXPECT_EQ(line.action, console::CommandLine::Action::UsageError);
        EXPECT_EQ(line.error, batch::SiteAddressError(option, address));
        EXPECT_TRUE(line.error.startsWith(QStringLiteral("--") + option + u' ' + address));
    }
    EXPECT_TRUE(
        batch::SiteAddressError(QStringLiteral("site"), QStringLiteral("http://a.b/")).isEmpty());
}

} // namespace
} // namespace xjt::list::test
