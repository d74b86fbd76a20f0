#include "batch/CsvTable.h"

#include <gtest/gtest.h>

namespace xjt::batch::test {
namespace {

TEST(CsvField, QuotesWhatExcelWouldSplitAndGuardsFormulas) {
    // Quotes go around a value with a comma, double quote, CR or LF, and inner quotes are doubled.
    // The apostrophe depends on the first character: -1 gets one, while a=b stays as it is. With
    // both, the apostrophe sits inside the quotes.
    const struct {
        QString value;
        QString field;
    } cases[] = {
        {QStringLiteral("iPhone 6s"), QStringLiteral("iPhone 6s")},
        {QStringLiteral("中国大陆 (国行)"), QStringLiteral("中国大陆 (国行)")},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        {QStringLiteral("6\" 屏"), QStringLiteral("\"6\"\" 屏\"")},
        {QStringLiteral("一行\r\n两行"), QStringLiteral("\"一行\r\n两行\"")},
        {QStringLiteral("只有\n换行"), QStringLiteral("\"只有\n换行\"")},
        {QStringLiteral("=HYPERLINK(\"http://x\")"),
         QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\"")},
        {QStringLiteral("+86 20"), QStringLiteral("'+86 20")},
        {QStringLiteral("-1"), QStringLiteral("'-1")},
        {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        {QStringLiteral("a=b"), QStringLiteral("a=b")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvField(c.value), c.field) << c.value.toStdString();
}

TEST(CsvLine, EndsInCrLfInUtf8) {
    // The null value keeps its place as nothing between two commas.
    EXPECT_EQ(CsvLine({QStringLiteral("号码"), QString(), QStringLiteral("a,b")}),
              QStringLiteral("号码,,\"a,b\"\r\n").toUtf8());
}

} // namespace
} // namespace xjt::batch::test
