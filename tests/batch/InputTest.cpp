#include "batch/Identifier.h"
#include "batch/IdentifierList.h"
#include "batch/InputDecoding.h"

#include <QStringEncoder>

#include <string>

#include <gtest/gtest.h>

namespace xjt::batch::test {
namespace {

const QString kList = QStringLiteral("# 丢失的手机\r\n013469002773804\r\n898600F7171271417515\r\n");

// The encoder takes a name because Qt's encoding enum has no GBK. It writes no byte order mark by
// default, so the UTF-16 cases put their own in front.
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
        {"UTF-8 padded with NULs to a block", kList.toUtf8() + QByteArray(512, '\0')},
        {"UTF-16LE padded with NULs",
         "\xFF\xFE" + Encoded("UTF-16LE", kList) + QByteArray(9, '\0')},
        {"UTF-16BE padded with NULs",
         "\xFE\xFF" + Encoded("UTF-16BE", kList) + QByteArray(9, '\0')},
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
                                        "ELF\x02\x01\x01\0\0\0\x03\0",
                                        12)},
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

// What a file that is no list is, said with what to do, never as an unknown encoding alone.
TEST(UnreadableReason, SaysWhatTheFileIsAndWhatToDo) {
    const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const auto stream = [](const char16_t* name) {
        return QByteArray(reinterpret_cast<const char*>(name),
                          static_cast<qsizetype>(std::char_traits<char16_t>::length(name) * 2));
    };
    const struct {
        const char* name;
        QByteArray bytes;
        QString says;
    } cases[] = {
        {"an old Excel workbook", compound + QByteArray(504, '\0') + stream(u"Workbook"),
         QStringLiteral("旧版 Excel 表格（.xls）")},
        {"an Excel 95 workbook", compound + QByteArray(504, '\0') + stream(u"Book"),
         QStringLiteral("另存为“Excel 工作簿（*.xlsx）”")},
        {"a workbook with a password",
         compound + QByteArray(504, '\0') + stream(u"EncryptionInfo") + stream(u"EncryptedPackage"),
         QStringLiteral("设了打开密码")},
        {"another old Office file", compound + stream(u"WordDocument"),
         QStringLiteral("旧版 Office 文件")},
        {"NULs inside", QByteArray("013469002773804") + QByteArray(3, '\0') + "\r\n359000000000002",
         QStringLiteral("空字节（NUL）")},
        {"an unknown encoding", QByteArray("0134\xFF\xFF\xFF\r\n"), QStringLiteral("UTF-8")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(DecodeInput(c.bytes)) << c.name;
        EXPECT_TRUE(UnreadableReason(c.bytes).contains(c.says))
            << c.name << ": " << UnreadableReason(c.bytes).toStdString();
        EXPECT_TRUE(UnreadableReason(c.bytes).contains(QStringLiteral("请"))) << c.name;
    }
}

TEST(ReadIdentifiers, SkipsBlankAndCommentLinesAndTrims) {
    // The # counts after trimming, so the indented note is skipped too, and the last line needs no
    // line end.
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

TEST(ReadIdentifiers, RestoresTheLeadingZeroOnlyWhenAsked) {
    const QString text = QStringLiteral("13469002773804\n013469002773804\n13469002773805\n");
    const IdentifierList told = ReadIdentifiers(text, 1);
    EXPECT_EQ(told.lostZeros, QStringList{QStringLiteral("13469002773804")});
    const IdentifierList restored = ReadIdentifiers(text, 1, {.restoreLeadingZeros = true});
    EXPECT_EQ(restored.identifiers,
              (QStringList{QStringLiteral("013469002773804"), QStringLiteral("13469002773805")}));
    EXPECT_TRUE(restored.lostZeros.isEmpty());
    EXPECT_EQ(restored.notes,
              (QStringList{QStringLiteral("第1行的号码只有14位，已在前面补上0（如 13469002773804 → "
                                          "013469002773804）：补上后是校验位正确的 IMEI，开头的0是 "
                                          "Excel 去掉的"),
                           QStringLiteral("1个重复的号码只查询一次")}));
}

TEST(FindIdentifierColumn, TakesTheColumnMostOfWhoseCellsAreIdentifiers) {
    const QList<QStringList> rows{
        {QStringLiteral("序号"), QStringLiteral("IMEI"), QStringLiteral("备注")},
        {QStringLiteral("1"), QStringLiteral("35 693803 000001 3"), QStringLiteral("12345678")},
        {QStringLiteral("2"), QStringLiteral("013469002773804")},
    };
    EXPECT_EQ(FindIdentifierColumn(rows).column, 2);
    EXPECT_EQ(FindIdentifierColumn(rows).identifiers, 2);
    EXPECT_EQ(FindIdentifierColumn({{QStringLiteral("a")}}).identifiers, 0);
}

TEST(ReadIdentifiers, LooksUpARepeatedIdentifierOnce) {
    const IdentifierList list = ReadIdentifiers(
        QStringLiteral("013469002773804\nF2LQ8XJKGRY6\n 013469002773804\n013469002773804\n"), 1);
    EXPECT_EQ(list.identifiers,
              QStringList({QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")}));
    // Three lines hold the same number once trimmed; the first keeps its place and the other two
    // are counted.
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
        {"identifiers written as people write them: groups, dashes, a leading label",
         QStringLiteral("35 693803 000001 3\n35-693803-000001-4\nIMEI:356938035643809\n"
                        "IMEI1：013469002773804\nimei 2: 359000000000002\nSN: F2LQ8XJKGRY6\n"
                        "序列号：F2LQ8XJKGRY7\nICCID:898600F7171271417515\n"
                        "013469002773804 359000000000002\nIMEI: abc def\n"),
         1,
         {QStringLiteral("356938030000013"), QStringLiteral("356938030000014"),
          QStringLiteral("356938035643809"), QStringLiteral("013469002773804"),
          QStringLiteral("359000000000002"), QStringLiteral("F2LQ8XJKGRY6"),
          QStringLiteral("F2LQ8XJKGRY7"), QStringLiteral("898600F7171271417515")},
         {QStringLiteral("第1、2、3、4、5行等8行去掉了号码里的空格、短横或前面的“IMEI:”等字样"
                         "（如 35 693803 000001 3 读作 356938030000013）"),
          QStringLiteral("第9、10行不是号码（含有字母和数字以外的字符），已跳过："
                         "013469002773804 359000000000002")}},
        {"a 14-digit IMEI whose leading 0 Excel dropped is told; another 14 digits are not",
         QStringLiteral("13469002773804\n13469002773805\n013469002773804\n"),
         1,
         {QStringLiteral("13469002773804"), QStringLiteral("13469002773805"),
          QStringLiteral("013469002773804")},
         {QStringLiteral("第1行的号码只有14位，前面补上0就是校验位正确的 IMEI"
                         "（如 13469002773804 → 013469002773804）：可能是 Excel 把开头的0去掉了")}},
        {"a very long cell is quoted by its start",
         QStringLiteral("013469002773804\n") + QString(1 << 20, u'x') + u'1',
         1,
         {QStringLiteral("013469002773804")},
         {QStringLiteral("第2行不是号码（长度不对，号码应为8到20位），已跳过：") +
          QString(40, u'x') + QStringLiteral("…（共1048577个字符）")}},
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
