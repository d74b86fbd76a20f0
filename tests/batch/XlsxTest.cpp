// The Excel tables: the workbook the program writes, the journal it is made from, and a list
// given as a workbook; on Linux also as LibreOffice Calc opens and writes them.
#include "BatchFixture.h"
#include "SpreadsheetCheck.h"
#include "batch/BatchLookup.h"
#include "batch/JsonLines.h"
#include "batch/OutputFile.h"
#include "batch/RecordJournal.h"
#include "batch/XlsxList.h"
#include "batch/XlsxOutputFile.h"
#include "batch/XlsxTable.h"
#include "console/ExitStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QXmlStreamReader>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

#include <zlib.h>

namespace xjt::batch::test {
namespace {

// The defaults serve records without rows, notice or offer. Every record gets the same two pane
// lines, so the journal's round trip has some to carry.
BatchRecord Record(QString identifier, IdentifierKind kind, CheckDigit check,
                   std::optional<LookupOutcome> outcome, std::vector<Row> rows = {},
                   QString notice = {}, QString offer = {}) {
    BatchRecord record;
    record.identifier = std::move(identifier);
    record.kind = kind;
    record.checkDigit = check;
    record.outcome = outcome;
    record.rows = std::move(rows);
    record.notice = std::move(notice);
    record.offerUrl = std::move(offer);
    record.paneLines = {QStringLiteral("正在查询"), QStringLiteral("查询结束")};
    return record;
}

// Nineteen wide characters, the longest text of the result column in the records below; the column
// width checked later rests on this length.
const QString kRepairNotice = QStringLiteral("很抱歉，手机已被拿到售后维修并更换主板");
const QString kRepairOffer = QStringLiteral("http://service.test/url.asp?buy=repair");

// Values a spreadsheet would take for numbers, dates or formulas if they were not text.
std::vector<BatchRecord> TableRecords() {
    // The labels are spread on purpose. The first record brings in 型号 and 备注, the second 号码段 and
    // 激活日期, and the last uses 备注 again, so its value must land in the existing column and not in a
    // new one. Label columns follow the five fixed ones in order of first appearance, as the
    // expected cells below show. "1E5" is an identifier a spreadsheet would read as 100000.
    return {
        Record(QStringLiteral("013469002773804"), IdentifierKind::Device, CheckDigit::Valid,
               LookupOutcome::Rows,
               {{QStringLiteral("型号"), QStringLiteral("iPhone 6s")},
                {QStringLiteral("备注"), QStringLiteral("=1+2")}}),
        Record(QStringLiteral("8986011700000000001"), IdentifierKind::Iccid, CheckDigit::NotImei,
               LookupOutcome::Rows,
               {{QStringLiteral("号码段"), QStringLiteral("0010")},
                {QStringLiteral("激活日期"), QStringLiteral("2024-01-02")}}),
        Record(QStringLiteral("359000000000002"), IdentifierKind::Device, CheckDigit::Invalid,
               LookupOutcome::Notice, {}, kRepairNotice, kRepairOffer),
        Record(QStringLiteral("1E5"), IdentifierKind::Device, CheckDigit::NotImei,
               LookupOutcome::NetworkFailure, {{QStringLiteral("备注"), QStringLiteral("-红")}}),
    };
}

// The table the records make, as a spreadsheet must show it: every cell text, exactly.
const std::vector<QStringList> kTableCells = {
    {QStringLiteral("号码"), QStringLiteral("类型"), QStringLiteral("IMEI校验位"),
     QStringLiteral("结果"), QStringLiteral("付费查询页"), QStringLiteral("型号"),
     QStringLiteral("备注"), QStringLiteral("号码段"), QStringLiteral("激活日期")},
    {QStringLiteral("013469002773804"),
     QStringLiteral("设备"),
     QStringLiteral("正确"),
     QStringLiteral("查到记录"),
     {},
     QStringLiteral("iPhone 6s"),
     QStringLiteral("=1+2"),
     {},
     {}},
    {QStringLiteral("8986011700000000001"),
     QStringLiteral("ICCID"),
     {},
     QStringLiteral("查到记录"),
     {},
     {},
     {},
     QStringLiteral("0010"),
     QStringLiteral("2024-01-02")},
    {QStringLiteral("359000000000002"),
     QStringLiteral("设备"),
     QStringLiteral("错误"),
     kRepairNotice,
     kRepairOffer,
     {},
     {},
     {},
     {}},
    {QStringLiteral("1E5"),
     QStringLiteral("设备"),
     {},
     QStringLiteral("网络异常请稍后再试"),
     {},
     {},
     QStringLiteral("-红"),
     {},
     {}},
};

// One entry of a zip archive.
QByteArray ZipEntry(const QString& archive, const char* name) {
    // Returns nothing when the archive cannot be opened or the entry is missing, so a test
    // searching the bytes for a piece of XML fails there instead of crashing.
    unzFile zip = unzOpen64(QFile::encodeName(archive).constData());
    if (!zip)
        return {};
    QByteArray bytes;
    if (unzLocateFile(zip, name, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[16 * 1024];
        int read = 0;
        // A positive result is a number of bytes, 0 the end of the entry and a negative one an
        // error; both of the latter end the loop with what has been read so far.
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return bytes;
}

// A zip archive of these entries, deflated.
void WriteZip(const QString& archive,
              const std::vector<std::pair<const char*, QByteArray>>& entries) {
    // Builds archives that a real workbook writer would not make. An ASSERT in here ends this
    // helper alone, so the caller goes on and fails on reading the file.
    zipFile zip = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_BEST_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size())),
                  ZIP_OK);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// The smallest workbook part: one sheet, named only through the id rId1, which the relationships
// part must resolve.
const QByteArray kWorkbookXml =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Resolves rId1 to the sheet. The target is relative to the xl folder, so the entry in the archive
// has to be xl/worksheets/sheet1.xml.
const QByteArray kRelationshipsXml =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";

// As above, with a shared strings part declared too. Tests that use it may leave that part out of
// the archive, which makes it a workbook that names what it does not hold.
const QByteArray kStringsRelationshipsXml =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";

// A sheet whose rows 1 to `rows` each name shared string 0 in column A.
QByteArray SheetOfStringRows(int rows) {
    // Each row costs a few dozen bytes and yet stands for the whole of string 0, however long,
    // which is how a small file can ask for a huge amount of text. Both %1 marks take the row
    // number: row 2 gives r="2" and r="A2".
    QByteArray sheet = "<worksheet><sheetData>";
    for (int row = 1; row <= rows; ++row)
        sheet += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"s\"><v>0</v></c></row>")
                     .arg(row)
                     .toUtf8();
    return sheet + "</sheetData></worksheet>";
}
const QByteArray kOneStringSheet = SheetOfStringRows(1);

using XlsxTable = BatchTest;

TEST_F(XlsxTable, HoldsEveryValueAsTextUnderTheCsvColumnsAndReadsBackAsAList) {
    // An ASCII name: minizip opens it here with the system's code page on Windows.
    const QString path = Path(QStringLiteral("result.xlsx"));
    QString error;
    // The second argument is whether to resume; false starts a new table.
    auto table = XlsxOutputFile::Open(path, false, error);
    ASSERT_TRUE(table) << error.toStdString();
    for (const BatchRecord& record : TableRecords())
        ASSERT_EQ(table->Write(record), QString());
    ASSERT_EQ(table->Finish(), QString());

    const QByteArray workbook = ReadFile(path);
    for (qsizetype column = 0; column < kTableCells[0].size(); ++column) {
        // The reader counts columns from 1, the table above from 0. It gives a column as one text
        // with a line for each row, so a column can be compared in one piece.
        const XlsxListText list = ReadXlsxList(workbook, static_cast<int>(column + 1));
        ASSERT_TRUE(list.error.isEmpty()) << list.error.toStdString();
        QStringList expected;
        for (const QStringList& row : kTableCells)
            expected << row[column];
        // The reader ends its text at the last value but keeps the gaps before it. The offer
        // column thus becomes its header, two empty lines and the address in row 4, with no line
        // for row 5. The loop stops at the header at the latest, as none is empty.
        while (expected.last().isEmpty())
            expected.removeLast();
        EXPECT_EQ(list.text, expected.join(u'\n')) << column;
    }
    const QByteArray sheet = ZipEntry(path, "xl/worksheets/sheet1.xml");
    // No shared strings, no numbers: every cell carries its text.
    EXPECT_EQ(sheet.count("<c "), sheet.count("t=\"inlineStr\""));
    EXPECT_TRUE(sheet.contains("state=\"frozen\""));
    // Nine columns, A to I, and five rows: the header and four records. The link in E4 belongs to
    // the third record, the one with an offer, in the fifth column.
    EXPECT_TRUE(sheet.contains("<autoFilter ref=\"A1:I5\"/>"));
    EXPECT_TRUE(sheet.contains("<hyperlink ref=\"E4\""));
    // The notice's 19 wide characters, two widths each.
    EXPECT_TRUE(sheet.contains("<col min=\"4\" max=\"4\" width=\"40.")) << sheet.toStdString();
    EXPECT_TRUE(ZipEntry(path, "xl/workbook.xml").contains("name=\"查询结果\""));
    EXPECT_TRUE(ZipEntry(path, "xl/styles.xml").contains("<b/>"));
}

TEST_F(XlsxTable, PastTenThousandLinksTheAddressStaysText) {
    const QString path = Path(QStringLiteral("links.xlsx"));
    // One more than the number of links expected in the sheet. The header takes row 1, so record
    // 10000 stands in row 10001 and has the last link, while record 10001 in row 10002 must still
    // show its address as plain text.
    const int records = 10001;
    // The records come through a callback that passes them one at a time, so the table needs no
    // list of all of them. The string it returns is an error, empty when all went well.
    const QString error = WriteXlsxTable(path, [&](const RecordVisitor& visit) {
        for (int number = 0; number < records; ++number)
            visit(Record(QString::number(number + 1), IdentifierKind::Device, CheckDigit::NotImei,
                         LookupOutcome::Notice, {}, kRepairNotice, kRepairOffer));
        return QString();
    });
    ASSERT_EQ(error, QString());
    const QByteArray sheet = ZipEntry(path, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(sheet.count("<hyperlink "), 10000);
    EXPECT_TRUE(sheet.contains("<hyperlink ref=\"E10001\""));
    EXPECT_FALSE(sheet.contains("<hyperlink ref=\"E10002\""));
    EXPECT_TRUE(sheet.contains("<c r=\"E10002\" t=\"inlineStr\"><is><t>" + kRepairOffer.toUtf8()));
}

TEST_F(XlsxTable, LabelsPastExcelsLastColumnAreLeftOutAndTheLastHeaderSaysHowMany) {
    struct Case {
        int labels;
        QString lastHeader;
    };
    // Five columns of our own come first; the library counts columns in 16 bits.
    const Case cases[] = {
        {16379, QStringLiteral("项目16379")},
        {16380, QStringLiteral("另有2项超出了 Excel 一个工作表的16384列")},
        {65531, QStringLiteral("另有49153项超出了 Excel 一个工作表的16384列")},
    };
    for (const Case& c : cases) {
        std::vector<Row> rows;
        // Labels are numbered from 1, so the name in the last header tells directly how many fit.
        for (int label = 1; label <= c.labels; ++label)
            rows.emplace_back(QStringLiteral("项目%1").arg(label), QString::number(label));
        const BatchRecord record = Record(QStringLiteral("013469002773804"), IdentifierKind::Device,
                                          CheckDigit::Valid, LookupOutcome::Rows, rows);
        const QString path = Path(QStringLiteral("wide.xlsx"));
        ASSERT_EQ(WriteXlsxTable(path,
                                 [&](const RecordVisitor& visit) {
                                     visit(record);
                                     return QString();
                                 }),
                  QString())
            << c.labels;
        const QByteArray workbook = ReadFile(path);
        // Column 16384 is the last one Excel has, XFD. It holds either the last label or the words
        // that say how many were left out.
        const XlsxListText last = ReadXlsxList(workbook, 16384);
        EXPECT_TRUE(last.text.startsWith(c.lastHeader))
            << c.labels << ": " << last.text.toStdString();
        // A line end means there is a second row with a value. That holds for the 16379 labels
        // that just fit; under the words about left-out labels there must be no value that seems
        // to belong to them.
        EXPECT_EQ(last.text.contains(u'\n'), c.labels == 16379) << "a value only under a label";
        // XFC is column 16383, the one before the last: it keeps its label and value in all three
        // cases, so making room for the message costs no more than one column.
        EXPECT_TRUE(ZipEntry(path, "xl/worksheets/sheet1.xml").contains("<c r=\"XFC2\""));
    }
}

TEST_F(XlsxTable, TheJournalKeepsEachRecordSyncedAndALookupAskedAgainKeepsItsPlace) {
    const std::vector<BatchRecord> records = TableRecords();
    for (const BatchRecord& record : records) {
        // Two records are compared through their JSON lines, which covers every field the journal
        // stores at once.
        const std::optional<BatchRecord> back = RecordFromJsonLine(JsonLine(record));
        ASSERT_TRUE(back) << record.identifier.toStdString();
        EXPECT_EQ(JsonLine(*back), JsonLine(record));
    }
    // A skipped identifier has no outcome at all, and this must survive the round trip as well.
    // The line after it shows the opposite case: a status the program does not know makes the line
    // unreadable and is not taken for some default.
    BatchRecord skipped = records[0];
    skipped.outcome.reset();
    skipped.rows.clear();
    EXPECT_EQ(JsonLine(*RecordFromJsonLine(JsonLine(skipped))), JsonLine(skipped));
    EXPECT_FALSE(RecordFromJsonLine("{\"identifier\":\"1\",\"status\":\"later\"}"));

    // A run that ended while it wrote its third record.
    const QString path = Path(QStringLiteral("out.xlsx.jsonl"));
    // The file holds two whole lines and a third that lacks its last nine bytes, line end
    // included. Opening it to resume must cut the file back to the whole lines, or the next record
    // would be appended to the torn one and both would be lost.
    const QByteArray whole = JsonLine(records[0]) + JsonLine(records[3]);
    WriteFile(QStringLiteral("out.xlsx.jsonl"), whole + JsonLine(records[1]).chopped(9));
    QString error;
    auto journal = RecordJournal::Open(path, true, error);
    ASSERT_TRUE(journal) << error.toStdString();
    EXPECT_EQ(journal->Count(), 2);
    EXPECT_EQ(ReadFile(path), whole);
    // Enough of the torn line is left to name its identifier, so the user learns which one will be
    // looked up again.
    EXPECT_TRUE(journal->Notes().value(0).endsWith(
        QStringLiteral("已去掉：8986011700000000001 会重新查询")))
        << journal->Notes().join(u'\n').toStdString();
    EXPECT_FALSE(journal->Holds(records[1].identifier));

    // The same identifier with another outcome, as when a failed lookup is repeated in a resumed
    // run.
    BatchRecord askedAgain = records[0];
    askedAgain.outcome = LookupOutcome::NetworkFailure;
    ASSERT_EQ(journal->Append(records[1]), QString());
    ASSERT_EQ(journal->Append(askedAgain), QString());
    // The journal only grows: the newer record goes to the end and the older line stays in the
    // file.
    EXPECT_EQ(ReadFile(path), whole + JsonLine(records[1]) + JsonLine(askedAgain));
    QStringList order;
    ASSERT_EQ(journal->ForEach([&](const BatchRecord& record) {
        order << record.identifier + u':' + OutcomeCode(record);
    }),
              QString());
    // Four lines in the file, for the first, last, second and again the first record, give three
    // visits. The repeated identifier keeps its first place and takes its latest outcome, so the
    // table's order does not depend on what was asked again.
    EXPECT_EQ(order, (QStringList{QStringLiteral("013469002773804:network-failure"),
                                  QStringLiteral("1E5:network-failure"),
                                  QStringLiteral("8986011700000000001:rows")}));

    // A line that cannot be read (damaged, or a status this program does not know) is passed
    // over and kept in the file as it is; the records around it are read.
    for (const QByteArray& bad :
         {QByteArray("{\"identifier\":\n"),
          QByteArray("{\"identifier\":\"359000000000002\",\"status\":\"later\"}\n")}) {
        // The bad line stands second and fourth. It is complete, with a line end, so unlike the
        // torn line above it is not cut off even at the end of the file, and the note gives both
        // line numbers.
        const QByteArray damaged = JsonLine(records[0]) + bad + JsonLine(records[3]) + bad;
        WriteFile(QStringLiteral("bad.jsonl"), damaged);
        auto kept = RecordJournal::Open(Path(QStringLiteral("bad.jsonl")), true, error);
        ASSERT_TRUE(kept) << error.toStdString();
        EXPECT_EQ(kept->Count(), 2);
        QStringList read;
        ASSERT_EQ(kept->ForEach([&](const BatchRecord& record) { read << record.identifier; }),
                  QString());
        EXPECT_EQ(read, (QStringList{records[0].identifier, records[3].identifier}));
        EXPECT_TRUE(kept->Notes().value(0).contains(QStringLiteral("的第2、4行无法读取")))
            << kept->Notes().join(u'\n').toStdString();
        EXPECT_EQ(ReadFile(Path(QStringLiteral("bad.jsonl"))), damaged);
    }
    // A file of no record at all is no journal of this program's: not continued, left as it is.
    WriteFile(QStringLiteral("other.jsonl"), "{\"name\":1}\n");
    // The refusal must come before any write, since the file may be the user's own under a name
    // that happens to match.
    EXPECT_FALSE(RecordJournal::Open(Path(QStringLiteral("other.jsonl")), true, error));
    EXPECT_TRUE(error.contains(QStringLiteral("不是本程序写的"))) << error.toStdString();
    EXPECT_EQ(ReadFile(Path(QStringLiteral("other.jsonl"))), "{\"name\":1}\n");
}

TEST_F(XlsxTable, AResumedRunContinuesFromTheJournalAndAWorkbookWithoutOneIsNotOverwritten) {
    const QString path = Path(QStringLiteral("out.xlsx"));
    const std::vector<BatchRecord> records = TableRecords();
    QString error;
    {
        // The inner scope destroys the table without finishing it, so the first record is left in
        // the journal and not in a finished workbook.
        auto table = XlsxOutputFile::Open(path, false, error);
        ASSERT_TRUE(table);
        ASSERT_EQ(table->Write(records[0]), QString());
        // No Finish: the program was killed.
    }
    auto resumed = XlsxOutputFile::Open(path, true, error);
    ASSERT_TRUE(resumed) << error.toStdString();
    EXPECT_TRUE(resumed->Holds(records[0].identifier));
    EXPECT_FALSE(resumed->Holds(records[1].identifier));
    // Just the second record is written now; the first comes back from the journal. The workbook
    // read below holds both, since Finish makes it from the whole journal.
    ASSERT_EQ(resumed->Write(records[1]), QString());
    ASSERT_EQ(resumed->Finish(), QString());
    EXPECT_EQ(ReadXlsxList(ReadFile(path), 1).text,
              QStringLiteral("号码\n013469002773804\n8986011700000000001"));

    resumed.reset(); // Windows removes no open file
    ASSERT_TRUE(QFile::remove(XlsxOutputFile::JournalPath(path)));
    const QByteArray before = ReadFile(path);
    // Without its journal a workbook cannot be continued, and starting afresh would destroy its
    // rows. Opening it to resume fails, and the bytes are compared to show that the file was not
    // touched.
    EXPECT_FALSE(XlsxOutputFile::Open(path, true, error));
    EXPECT_TRUE(error.contains(QStringLiteral("找不到"))) << error.toStdString();
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(XlsxTable, TheProgramWritesAWorkbookForAnXlsxNameAndToAPipe) {
    site = std::make_unique<TestSite>();
    const QString list = WriteFile(QStringLiteral("list.txt"), "013469002773804\n");
    const QString program = QStringLiteral(XJT_BATCH_PROGRAM);
    const QString output = Path(QStringLiteral("查询 结果.xlsx"));
    // Two ways to ask for a workbook: by the ending of the output name, here one with a space and
    // Chinese characters, and by --format with no output file, which sends the bytes to standard
    // output.
    for (const QStringList& where :
         {QStringList{QStringLiteral("--output"), output},
          QStringList{QStringLiteral("--format"), QStringLiteral("xlsx")}}) {
        QProcess process;
        process.start(program,
                      QStringList{QStringLiteral("--site"), site->Base(), QStringLiteral("--pause"),
                                  QStringLiteral("0"), QStringLiteral("--quiet"), list} +
                          where);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), console::kAllAnswered)
            << process.readAllStandardError().toStdString();
        // Both ways are checked by the same reader, so the piped bytes have to form a whole
        // workbook too.
        const QByteArray workbook = where[0] == QStringLiteral("--output")
                                        ? ReadFile(output)
                                        : process.readAllStandardOutput();
        EXPECT_EQ(ReadXlsxList(workbook, 1).text, QStringLiteral("号码\n013469002773804"))
            << where.join(u' ').toStdString();
    }
    // The journal stays beside the workbook after a run that finished, so a later run can still
    // resume from it.
    EXPECT_TRUE(QFile::exists(XlsxOutputFile::JournalPath(output)));
}

using XlsxList = BatchTest;

TEST_F(XlsxList, ReadsTheColumnsValuesTextAsWrittenNumbersAsTheirDigits) {
    // Written as Excel writes: shared strings, numbers, rich text, gaps.
    const QString path = Path(QStringLiteral("list.xlsx"));
    {
        lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        lxw_format* bold = workbook_add_format(workbook);
        format_set_bold(bold);
        worksheet_write_string(sheet, 0, 0, "IMEI", bold);
        worksheet_write_string(sheet, 0, 1, "ICCID", bold);
        // The library counts rows and columns from 0, so this is cell A2. Stored as a number, the
        // IMEI has already lost its leading 0, and the reader must give the 14 digits that are
        // there without putting one back.
        worksheet_write_number(sheet, 1, 0, 13469002773804.0, nullptr);
        worksheet_write_string(sheet, 1, 1, "8986011700000000001", nullptr);
        worksheet_write_string(sheet, 2, 0, "013469002773804", nullptr);
        // Nineteen digits do not fit a double, and Excel keeps 15, so the identifier cannot be
        // recovered. The text in B2 holds the same ICCID whole, for contrast.
        worksheet_write_number(sheet, 2, 1, 8986011700000000001.0, nullptr);
        // One cell in two runs, the first of them bold. The reader has to join "3569" and
        // "38035643809" to 356938035643809. The null pointer at the end of the array marks the end
        // of the runs.
        lxw_rich_string_tuple first{bold, const_cast<char*>("3569")};
        lxw_rich_string_tuple second{nullptr, const_cast<char*>("38035643809")};
        lxw_rich_string_tuple* runs[] = {&first, &second, nullptr};
        worksheet_write_rich_string(sheet, 4, 0, runs, nullptr);
        worksheet_write_number(sheet, 5, 0, 356938035643809.0, nullptr);
        worksheet_write_string(sheet, 6, 1, "F2LQ8XJKGRY6", nullptr);
        ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    }
    const QByteArray bytes = ReadFile(path);
    ASSERT_TRUE(LooksLikeZip(bytes));

    const XlsxListText first = ReadXlsxList(bytes, 1);
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    // Row 4 was not written and still gives an empty line, so the line number in the text is the
    // row number in the sheet.
    EXPECT_EQ(first.text, QStringLiteral("IMEI\n13469002773804\n013469002773804\n\n"
                                         "356938035643809\n356938035643809"));
    EXPECT_TRUE(first.notes.isEmpty());

    const XlsxListText second = ReadXlsxList(bytes, 2);
    // Row 3 holds the rounded number, which is left blank and reported in a note, not passed on as
    // a wrong identifier. Rows 4 to 6 are empty in this column, which makes four blank lines
    // before row 7.
    EXPECT_EQ(second.text, QStringLiteral("ICCID\n8986011700000000001\n\n\n\n\nF2LQ8XJKGRY6"));
    ASSERT_EQ(second.notes.size(), 1);
    EXPECT_TRUE(second.notes[0].startsWith(QStringLiteral("第3行的 8.9860117E+18 ")))
        << second.notes[0].toStdString();
    EXPECT_TRUE(second.notes[0].contains(QStringLiteral("超过15位")));

    // A column beyond the data is empty text, not an error.
    EXPECT_EQ(ReadXlsxList(bytes, 3).text, QString());

    // A read given up (the window's 停止, or its closing) ends with nothing read.
    const std::atomic<bool> raised{true};
    const StopFlag stop(raised);
    const XlsxListText stopped = ReadXlsxList(bytes, 1, &stop);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.text.isEmpty());
    EXPECT_TRUE(stopped.error.isEmpty());

    // The preview: blank rows left out, each row as far as its last value.
    const XlsxPreview preview = ReadXlsxPreview(bytes, 4, 26);
    EXPECT_TRUE(preview.error.isEmpty()) << preview.error.toStdString();
    const QList<QStringList> rows{
        {QStringLiteral("IMEI"), QStringLiteral("ICCID")},
        {QStringLiteral("13469002773804"), QStringLiteral("8986011700000000001")},
        {QStringLiteral("013469002773804"), QStringLiteral("8.9860117E+18")},
        {QStringLiteral("356938035643809")},
    };
    EXPECT_EQ(preview.rows, rows);
    // With one column allowed, row 7 has nothing to show, since its value is in column B. Rows 1,
    // 2, 3, 5 and 6 remain, five of the eight asked for.
    EXPECT_EQ(ReadXlsxPreview(bytes, 8, 1).rows.size(), 5);
}

TEST_F(XlsxList, TheSheetsWholeRowsComeWithTheColumnBoundedInTotal) {
    // Each row a note in column 1000 and one in Excel's last, past what is kept: the empty cells
    // before a value count, so that a sheet cannot be made to take many cells a row for a few
    // bytes.
    const auto sheetOf = [](int rows) {
        QByteArray sheet = "<worksheet><sheetData>";
        for (int row = 1; row <= rows; ++row)
            sheet += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" +
                     QByteArray::number(row) + "\"><v>35900000000000" +
                     QByteArray::number(row % 10) + "</v></c><c r=\"ALL" + QByteArray::number(row) +
                     "\" t=\"inlineStr\"><is><t>note</t></is></c><c r=\"XFD" +
                     QByteArray::number(row) + "\" t=\"inlineStr\"><is><t>far</t></is></c></row>";
        return sheet + "</sheetData></worksheet>";
    };
    // Three rows come to 3000 cells up to column 1000, blanks included, and are kept; 40000 rows
    // would come to 40 million and are not. Giving up the rows must not cost the column, which is
    // what a lookup needs.
    for (const auto& [rows, kept] : {std::pair{3, true}, std::pair{40000, false}}) {
        const QString path = Path(QStringLiteral("wide-%1.xlsx").arg(rows));
        WriteZip(path, {{"xl/workbook.xml", kWorkbookXml},
                        {"xl/_rels/workbook.xml.rels", kRelationshipsXml},
                        {"xl/worksheets/sheet1.xml", sheetOf(rows)}});
        const XlsxListText list = ReadXlsxList(ReadFile(path), 1);
        EXPECT_TRUE(list.error.isEmpty()) << list.error.toStdString();
        EXPECT_EQ(list.text.count(u'\n'), rows - 1) << "the column is read all the same";
        EXPECT_EQ(list.rows.isEmpty(), !kept) << rows;
        if (kept) {
            ASSERT_EQ(list.rows.size(), rows);
            // ALL is column 1000 (1×676 + 12×26 + 12). The row keeps its 998 blanks between the
            // two values and ends there: the note in XFD, column 16384, is past what is kept.
            EXPECT_EQ(list.rows[2].size(), 1000);
            EXPECT_EQ(list.rows[2].first(), QStringLiteral("359000000000002"));
            EXPECT_EQ(list.rows[2].last(), QStringLiteral("note"));
        }
    }
}

TEST_F(XlsxList, APreviewOfAWideSheetReadsItsFirstRowsAndLongCellsShortened) {
    QByteArray sheet = "<worksheet><sheetData>";
    for (int row = 1; row <= 3; ++row) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(row).toUtf8();
        // The cells carry no position of their own, so the reader has to number them by their
        // order in the row.
        for (int column = 0; column < 30; ++column)
            sheet += QStringLiteral("<c t=\"s\"><v>%1</v></c>").arg(column).toUtf8();
        sheet += "</row>";
    }
    QByteArray strings = "<sst>";
    for (int column = 0; column < 30; ++column)
        strings +=
            "<si><t>" + QByteArray(column == 2 ? 100000 : 3, char('a' + column % 26)) + "</t></si>";
    const QString path = Path(QStringLiteral("wide.xlsx"));
    WriteZip(path, {{"xl/workbook.xml", kWorkbookXml},
                    {"xl/_rels/workbook.xml.rels", kStringsRelationshipsXml},
                    {"xl/sharedStrings.xml", strings + "</sst>"},
                    {"xl/worksheets/sheet1.xml", sheet + "</sheetData></worksheet>"}});
    // The sheet has 3 rows of 30 cells and the preview asks for 2 by 26, so both limits cut
    // something off.
    const XlsxPreview preview = ReadXlsxPreview(ReadFile(path), 2, 26);
    ASSERT_TRUE(preview.error.isEmpty()) << preview.error.toStdString();
    ASSERT_EQ(preview.rows.size(), 2);
    EXPECT_EQ(preview.rows[0].size(), 26);
    EXPECT_EQ(preview.rows[1][0], QStringLiteral("aaa"));
    // The string of 100000 characters is shortened to 200, and the columns after it keep their
    // places.
    EXPECT_EQ(preview.rows[1][2].size(), 200);
}

TEST_F(XlsxList, ARunLooksUpTheSheetsIdentifiersAndNotTheRoundedOnes) {
    site = std::make_unique<TestSite>();
    const QString path = Path(QStringLiteral("list.xlsx"));
    {
        lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        worksheet_write_string(sheet, 0, 0, "号码", nullptr);
        worksheet_write_string(sheet, 1, 0, "013469002773804", nullptr);
        // This rounded ICCID must not be sent to the site: it would ask about another number than
        // the one on the card.
        worksheet_write_number(sheet, 2, 0, 8986011700000000001.0, nullptr);
        ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    }
    const RunResult result = Run(Options(path, Path(QStringLiteral("out.csv"))));
    // Leaving out the rounded number is no failed lookup. The messages tell of it, while the
    // status speaks for the lookups that were made.
    EXPECT_EQ(result.status, console::kAllAnswered) << result.messages.toStdString();
    const auto requests = site->Requests();
    // Two requests are one lookup, so neither the header nor the rounded number was asked about.
    // The identifier goes out with the second of them.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].body.ends_with("&postsn=013469002773804"));
    EXPECT_TRUE(result.messages.contains(QStringLiteral("第1行是表头，已跳过：号码")));
    EXPECT_TRUE(result.messages.contains(QStringLiteral("第3行的 8.9860117")));
}

TEST_F(XlsxList, ABatchLooksInTheColumnThatHoldsIdentifiersOrNamesIt) {
    site = std::make_unique<TestSite>();
    const QString path = Path(QStringLiteral("stock.xlsx"));
    {
        lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        worksheet_write_string(sheet, 0, 0, "序号", nullptr);
        worksheet_write_string(sheet, 0, 1, "IMEI", nullptr);
        // The serial number 1 is a value but not an identifier, so column 1 is not empty and still
        // offers nothing to look up.
        worksheet_write_number(sheet, 1, 0, 1, nullptr);
        worksheet_write_string(sheet, 1, 1, "013469002773804", nullptr);
        ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    }
    const RunResult found = Run(Options(path, Path(QStringLiteral("out.csv"))));
    EXPECT_EQ(found.status, console::kAllAnswered) << found.messages.toStdString();
    // No column was given, so the run moves to the one that holds identifiers and says so before
    // anything else.
    EXPECT_TRUE(
        found.messages.startsWith(QStringLiteral("第1列里没有号码，第2列看起来是号码，改查第2列")))
        << found.messages.toStdString();
    ASSERT_EQ(site->Requests().size(), 2u);
    EXPECT_TRUE(site->Requests()[1].body.ends_with("&postsn=013469002773804"));

    console::BatchOptions given = Options(path, Path(QStringLiteral("given.csv")));
    // The column number is still the one Options set; only the mark that the user chose it is new.
    // That alone turns the move to column 2 into a refusal with a hint.
    given.columnGiven = true;
    const RunResult named = Run(given);
    EXPECT_EQ(named.status, console::kUsageError);
    EXPECT_TRUE(named.messages.contains(QStringLiteral("第2列看起来是号码，请用 --column 2")))
        << named.messages.toStdString();
    // The same two requests as before: the refused run sent none.
    EXPECT_EQ(site->Requests().size(), 2u);
}

TEST_F(XlsxList, RefusesWhatIsNoWorkbookAndWhatWouldExpandBeyondReason) {
    const QString sheetStart = QStringLiteral("<worksheet><sheetData>");
    // Archives with one thing wrong each, and a part of the message expected. The name is printed
    // on failure, to tell the cases apart.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> entries;
        QString error;
    };
    // Two cases are small files that grow on reading. One string of 8 MiB named by 2000 cells
    // would make about 16000 MiB of text, although each part is modest by itself; 40 MiB of blanks
    // deflate to a tiny entry. The row 1048577 is one past Excel's last, 1048576.
    const Case cases[] = {
        {"a zip without a workbook",
         {{"word/document.xml", "<document/>"}},
         QStringLiteral("不是 Excel 表格")},
        {"a workbook without its sheet",
         {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelationshipsXml}},
         QStringLiteral("缺少 xl/worksheets/sheet1.xml 这一部分")},
        {"a workbook naming shared strings it does not hold",
         {{"xl/workbook.xml", kWorkbookXml},
          {"xl/_rels/workbook.xml.rels", kStringsRelationshipsXml},
          {"xl/worksheets/sheet1.xml", kOneStringSheet}},
         QStringLiteral("缺少 xl/sharedStrings.xml 这一部分")},
        {"one 8 MiB string named by 2000 cells",
         {{"xl/workbook.xml", kWorkbookXml},
          {"xl/_rels/workbook.xml.rels", kStringsRelationshipsXml},
          {"xl/sharedStrings.xml",
           "<sst><si><t>" + QByteArray(8 * 1024 * 1024, '3') + "</t></si></sst>"},
          {"xl/worksheets/sheet1.xml", SheetOfStringRows(2000)}},
         QStringLiteral("大得不合常理")},
        {"a sheet that is not XML",
         {{"xl/workbook.xml", kWorkbookXml},
          {"xl/_rels/workbook.xml.rels", kRelationshipsXml},
          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"}},
         QStringLiteral("表格内容已损坏（xl/worksheets/sheet1.xml 在中途断掉了）")},
        {"a cell past Excel's last row",
         {{"xl/workbook.xml", kWorkbookXml},
          {"xl/_rels/workbook.xml.rels", kRelationshipsXml},
          {"xl/worksheets/sheet1.xml",
           "<worksheet><sheetData><row><c r=\"A1048577\"><v>1</v></c></row></sheetData>"
           "</worksheet>"}},
         QStringLiteral("单元格位置不对")},
        {"a sheet of 40 MiB of blanks packed a thousandfold",
         {{"xl/workbook.xml", kWorkbookXml},
          {"xl/_rels/workbook.xml.rels", kRelationshipsXml},
          {"xl/worksheets/sheet1.xml",
           sheetStart.toUtf8() + QByteArray(40 * 1024 * 1024, ' ') + "</sheetData></worksheet>"}},
         QStringLiteral("大得不合常理")},
    };
    for (const Case& c : cases) {
        const QString path = Path(QStringLiteral("case.xlsx"));
        QFile::remove(path);
        WriteZip(path, c.entries);
        const XlsxListText list = ReadXlsxList(ReadFile(path), 1);
        EXPECT_TRUE(list.error.contains(c.error)) << c.name << ": " << list.error.toStdString();
        // Qt's XML reader reports a broken-off file in English, as "Premature end of document";
        // such words must not reach the user in place of the Chinese message.
        EXPECT_FALSE(list.error.contains(QStringLiteral("document"))) << c.name;
        // A refused file gives no part of its column, so a caller cannot go on with half a list.
        EXPECT_TRUE(list.text.isEmpty()) << c.name;
    }
}

#ifndef _WIN32
// Needs localc on the machine, and is left out on Windows. The fixture's folder takes both the
// files to convert and the converted ones.
class Calc : public BatchTest {
protected:
    // localc converts `files` to `format` into the folder "converted".
    void Convert(const QString& format, const QStringList& files) {
        ConvertWithCalc(dir, format, files);
    }
};

TEST_F(Calc, OpensTheWorkbookWithEveryValueTextWhereItTurnsTheCsvsIdentifiersIntoNumbers) {
    QString error;
    // The same records go into a workbook and a CSV file, so that a difference in what Calc shows
    // comes from the format and not from the data.
    auto workbook = XlsxOutputFile::Open(Path(QStringLiteral("result.xlsx")), false, error);
    auto csv = OutputFile::Open(Path(QStringLiteral("found.csv")), {}, error);
    ASSERT_TRUE(workbook && csv) << error.toStdString();
    for (const BatchRecord& record : TableRecords()) {
        ASSERT_EQ(workbook->Write(record), QString());
        ASSERT_EQ(csv->Write(record), QString());
    }
    ASSERT_EQ(workbook->Finish(), QString());
    // A list as Calc writes it: numbers and text cells under a header.
    WriteFile(
        QStringLiteral("list.fods"),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body>"
            "<office:spreadsheet><table:table table:name=\"库存\">"
            "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>IMEI</text:p>"
            "</table:table-cell></table:table-row>"
            "<table:table-row><table:table-cell office:value-type=\"float\" "
            "office:value=\"13469002773804\"><text:p>13469002773804</text:p></table:table-cell>"
            "</table:table-row>"
            "<table:table-row><table:table-cell office:value-type=\"string\">"
            "<text:p>013469002773804</text:p></table:table-cell></table:table-row>"
            "<table:table-row><table:table-cell office:value-type=\"float\" "
            "office:value=\"8986011700000000001\"><text:p>8.98601E+18</text:p></table:table-cell>"
            "</table:table-row>"
            "<table:table-row><table:table-cell/></table:table-row>"
            "<table:table-row><table:table-cell office:value-type=\"string\">"
            "<text:p>8986011700000000001</text:p></table:table-cell></table:table-row>"
            "</table:table></office:spreadsheet></office:body></office:document>")
            .toUtf8());

    // Two conversions, one each way: a list from Calc to .xlsx for this program to read, and this
    // program's two tables to flat files for the check to read. The second starts after the first
    // has ended, as ConvertWithCalc waits, so they can share a profile.
    Convert(QStringLiteral("xlsx"), {Path(QStringLiteral("list.fods"))});
    Convert(QStringLiteral("fods"),
            {Path(QStringLiteral("result.xlsx")), Path(QStringLiteral("found.csv"))});

    std::vector<std::vector<SheetCell>> expected;
    for (const QStringList& row : kTableCells) {
        // Builds the rows in the shape FlatSheetCells returns: a blank cell has an empty type, and
        // blanks that end a row are dropped. Every other cell must be a string, "=1+2" and
        // "2024-01-02" included. The trimming ends at the identifier, which is never blank.
        expected.emplace_back();
        for (const QString& text : row)
            expected.back().push_back(
                {text.isEmpty() ? QString() : QStringLiteral("string"), text});
        while (expected.back().back().type.isEmpty())
            expected.back().pop_back();
    }
    const QByteArray opened = ReadFile(Path(QStringLiteral("converted/result.fods")));
    EXPECT_EQ(FlatSheetCells(opened), expected);
    EXPECT_TRUE(opened.contains(QStringLiteral("<table:table table:name=\"查询结果\"").toUtf8()));
    // The filter covers the same range as in the workbook, A1 to I5, seen here as Calc understood
    // it, with its buttons shown.
    EXPECT_TRUE(
        opened.contains(QStringLiteral("table:target-range-address=\"查询结果.A1:查询结果.I5\" "
                                       "table:display-filter-buttons=\"true\"")
                            .toUtf8()));
    EXPECT_TRUE(opened.contains("<text:a xlink:href=\"" + kRepairOffer.toUtf8() + '"'));
    EXPECT_TRUE(opened.contains("fo:font-weight=\"bold\""));
    // The 号码 column is Text (@): an IMEI the dealer types into it later keeps its leading 0.
    EXPECT_EQ(TextFormatColumns(opened), std::vector<int>{0});

    // Why Excel users are told to write .xlsx: the CSV's identifiers become numbers, the leading
    // 0 and the ICCID's last digits gone.
    const auto fromCsv = FlatSheetCells(ReadFile(Path(QStringLiteral("converted/found.fods"))));
    // Guards the indexing below: a CSV that Calc could not read would give too few rows.
    ASSERT_GE(fromCsv.size(), 3u);
    EXPECT_EQ(fromCsv[1][0],
              (SheetCell{QStringLiteral("float"), QStringLiteral("13469002773804")}));
    EXPECT_EQ(fromCsv[2][0].type, QStringLiteral("float"));
    // The exact text is Calc's own choice of display, so the test asks no more than that the 19
    // digits are gone.
    EXPECT_NE(fromCsv[2][0].text, QStringLiteral("8986011700000000001"));

    const XlsxListText list =
        ReadXlsxList(ReadFile(Path(QStringLiteral("converted/list.xlsx"))), 1);
    EXPECT_TRUE(list.error.isEmpty()) << list.error.toStdString();
    EXPECT_EQ(list.text,
              QStringLiteral("IMEI\n13469002773804\n013469002773804\n\n\n8986011700000000001"));
    // One note, for row 4: a number given up is reported, while an empty cell is not.
    ASSERT_EQ(list.notes.size(), 1);
    EXPECT_TRUE(list.notes[0].startsWith(QStringLiteral("第4行的"))) << list.notes[0].toStdString();
}
#endif

} // namespace
} // namespace xjt::batch::test
