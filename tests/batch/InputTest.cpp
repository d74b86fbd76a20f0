#include "batch/Identifier.h"
#include "batch/IdentifierList.h"
#include "batch/InputDecoding.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace xjt::batch::test {
namespace {

const QString kList = QStringLiteral("# 丢失的手机\r\n013469002773804\r\n898600F7171271417515\r\n");

QByteArray Encoded(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

TEST(DecodeInput, ReadsEveryEncodingWindowsSavesAList) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", kList.toUtf8()},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + kList.toUtf8()},
        {"UTF-16LE with BOM", "\xFF\xFE" + Encoded("UTF-16LE", kList)},
        {"UTF-16BE with BOM", "\xFE\xFF" + Encoded("UTF-16BE", kList)},
        {"GBK", Encoded("GBK", kList)},
    };
    for (const auto& c : cases) {
        const std::optional<QString> text = DecodeInput(c.bytes);
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(*text, kList) << c.name;
    }
}

TEST(DecodeInput, RefusesWhatIsNoText) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"neither UTF-8 nor GBK", QByteArray("0134\xFF\xFF\xFF\r\n")},
        {"binary with NULs", QByteArray("\x7F"
                                        "ELF\x02\x01\x01\0\0\0",
                                        10)},
        {"broken UTF-8 after a BOM", QByteArray("\xEF\xBB\xBF"
                                                "01\xC3")},
        {"odd UTF-16 after a BOM", QByteArray("\xFF\xFE"
                                              "0\0"
                                              "1",
                                              5)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DecodeInput(c.bytes)) << c.name;
}

TEST(ReadIdentifiers, SkipsBlankAndCommentLinesAndTrims) {
    const IdentifierList list = ReadIdentifiers(
        QStringLiteral("\n  013469002773804  \r\n\t\n# note\n  #indented note\nF2LQ8XJKGRY6"), 1);
    EXPECT_EQ(list.identifiers,
              QStringList({QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")}));
    EXPECT_TRUE(list.notes.isEmpty());
}

TEST(ReadIdentifiers, TakesTheColumnOfAnExcelTableAndSkipsItsHeader) {
    const IdentifierList list = ReadIdentifiers(
        QStringLiteral("姓名,IMEI号码,备注\r\n张三,013469002773804,\"丢在地铁, 2号线\"\r\n"
                       "李四, F2LQ8XJKGRY6 ,\r\n王五,,无\r\n"),
        2);
    EXPECT_EQ(list.identifiers,
              QStringList({QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")}));
    EXPECT_EQ(list.notes, QStringList({QStringLiteral("第1行是表头，已跳过：姓名,IMEI号码,备注"),
                                       QStringLiteral("第4行第2列为空，已跳过")}));
}

TEST(ReadIdentifiers, TakesAFirstLineThatIsAnIdentifierAsOne) {
    const IdentifierList list =
        ReadIdentifiers(QStringLiteral("013469002773804,a\r\nF2LQ8XJKGRY6,b\r\n"), 1);
    EXPECT_EQ(list.identifiers.size(), 2);
    EXPECT_TRUE(list.notes.isEmpty());
}

TEST(ReadIdentifiers, LooksUpARepeatedIdentifierOnce) {
    const IdentifierList list = ReadIdentifiers(
        QStringLiteral("013469002773804\nF2LQ8XJKGRY6\n 013469002773804\n013469002773804\n"), 1);
    EXPECT_EQ(list.identifiers,
              QStringList({QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")}));
    EXPECT_EQ(list.notes, QStringList({QStringLiteral("2个重复的号码只查询一次")}));
}

TEST(CheckIdentifier, WantsEightToTwentyAsciiLettersAndDigitsWithADigit) {
    const struct {
        const char16_t* cell;
        NotIdentifier expected;
    } cases[] = {
        {u"013469002773804", NotIdentifier::None},
        {u"F2LQ8XJKGRY6", NotIdentifier::None},
        {u"898600F7171271417515", NotIdentifier::None},
        {u"IMEI", NotIdentifier::NoDigit},
        {u"序列号", NotIdentifier::OtherCharacters},
        {u"IMEI 1", NotIdentifier::OtherCharacters},
        {u"IMEI1", NotIdentifier::Length},
        {u"8986011700000000001234", NotIdentifier::Length},
        {u"1.3469E+13", NotIdentifier::ExcelNumber},
        {u"8.9860117e+018", NotIdentifier::ExcelNumber},
        {u"", NotIdentifier::Empty},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckIdentifier(c.cell), c.expected) << QString::fromUtf16(c.cell).toStdString();
}

// Lists as Excel and people export them: each is read to exactly these identifiers and notes.
TEST(ReadIdentifiers, ReadsListsAsExcelAndPeopleExportThem) {
    const struct {
        const char* what;
        QString text;
        int column;
        QStringList identifiers;
        QStringList notes;
    } cases[] = {
        {"a quoted cell with a line break stays in its record",
         QStringLiteral("013469002773804,\"丢在地铁\r\n2号线\"\r\nF2LQ8XJKGRY6,\"a\r\nb\"\r\n"),
         2,
         {},
         {QStringLiteral(
             "第1、3行不是号码（含有字母和数字以外的字符），已跳过：丢在地铁\r\n2号线")}},
        {"the column after a quoted line break",
         QStringLiteral("\"丢在地铁\r\n2号线\",013469002773804\r\n"),
         2,
         {QStringLiteral("013469002773804")},
         {}},
        {"tab-separated text, commas inside its cells",
         QStringLiteral("姓名\tIMEI\r\n张三, 李四\t013469002773804\r\n王五\tF2LQ8XJKGRY6\r\n"),
         2,
         {QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")},
         {QStringLiteral("第1行是表头，已跳过：姓名\tIMEI")}},
        {"lines that are no identifiers anywhere, told once per reason",
         QStringLiteral("013469002773804\nIMEI1\n1.3469E+13\nF2LQ8XJKGRY6\nIMEI2\nabc def\n"),
         1,
         {QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")},
         {QStringLiteral("第2、5行不是号码（长度不对，号码应为8到20位），已跳过：IMEI1"),
          QStringLiteral("第3行不是号码（Excel 已把号码变成科学计数法，位数已丢失；请把该列设为"
                         "文本后重新导出），已跳过：1.3469E+13"),
          QStringLiteral("第6行不是号码（含有字母和数字以外的字符），已跳过：abc def")}},
        {"a byte-order mark in the middle (two files joined) is dropped",
         QStringLiteral("013469002773804\n\uFEFFF2LQ8XJKGRY6\n"),
         1,
         {QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")},
         {}},
        {"full-width letters and digits are folded to ASCII",
         QStringLiteral("０１３４６９００２７７３８０４\u3000\nＦ２ＬＱ８ＸＪＫＧＲＹ６\n"),
         1,
         {QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")},
         {}},
        {"CR-only line ends are line ends",
         QStringLiteral("013469002773804\rF2LQ8XJKGRY6\r898600F7171271417515"),
         1,
         {QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6"),
          QStringLiteral("898600F7171271417515")},
         {}},
        {"a header alone leaves nothing",
         QStringLiteral("序列号,机主\r\n"),
         1,
         {},
         {QStringLiteral("第1行是表头，已跳过：序列号,机主")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IdentifierList list = ReadIdentifiers(c.text, c.column);
        EXPECT_EQ(list.identifiers, c.identifiers);
        EXPECT_EQ(list.notes.join(u'|').toStdString(), c.notes.join(u'|').toStdString());
    }
}

} // namespace
} // namespace xjt::batch::test
