// The dealer's sheet back: a list of more columns than the identifiers (CSV, tab text or a
// workbook) is exported in its own order with its own columns first, rows left out kept with
// their reason; xunjitong-batch --keep-columns writes the same bytes; Calc opens the workbook
// with the list's cells and ours as text.
#include "ListFixture.h"
#include "batch/ListSheet.h"
#include "batch/ListSource.h"
#include "list/RunJournal.h"
#include "list/TableExport.h"
#include "tests/batch/SpreadsheetCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace xjt::list::test {
namespace {

using batch::OutputFormat;

// 序号, IMEI, 备注, 价格: a repeated identifier, a cell that is no identifier, a row of only a
// note, a cell Excel would run as a formula, a note with a comma.
const QList<QStringList> kStock{
    {QStringLiteral("序号"), QStringLiteral("IMEI"), QStringLiteral("备注"),
     QStringLiteral("价格")},
    {QStringLiteral("1"), QStringLiteral("013469002773804"), QStringLiteral("黑色, 64G"),
     QStringLiteral("1200")},
    {QStringLiteral("2"), QStringLiteral("坏号码"), QStringLiteral("待查"), QStringLiteral("0")},
    {QStringLiteral("3"), QStringLiteral("898600F7171271417515"), QString(),
     QStringLiteral("=1+1")},
    {QStringLiteral("4"), QString(), QStringLiteral("只有备注"), QString()},
    {QStringLiteral("5"), QStringLiteral("359000000000002"), QStringLiteral("二手"),
     QStringLiteral("800")},
    {QStringLiteral("6"), QStringLiteral("013469002773804"), QStringLiteral("重复"),
     QStringLiteral("1200")},
};

// Writes kStock as a list file, each row ended by CR LF, the last one too. With a comma as
// separator, "黑色, 64G" is put in quotes; with a tab it stays bare. Quotes inside a cell are not
// doubled, which holds as long as kStock has none.
QByteArray StockText(char separator) {
    QByteArray text;
    for (const QStringList& row : kStock) {
        QStringList cells;
        for (const QString& cell : row)
            cells << (separator == ',' && cell.contains(u',') ? u'"' + cell + u'"' : cell);
        text += cells.join(QChar::fromLatin1(separator)).toUtf8() + "\r\n";
    }
    return text;
}

#ifndef _WIN32
// The list as a spreadsheet Calc saves: 序号 and 价格 numbers, the rest text.
QByteArray StockFods() {
    QByteArray rows;
    for (const QStringList& row : kStock) {
        rows += "<table:table-row>";
        // An empty cell is written without a type, a number as a float, anything else as a string.
        // toInt fails for 坏号码 and =1+1, and also for 013469002773804, which is too large for an
        // int; the column check keeps a shorter identifier text as well, so that its leading zeros
        // would not be lost.
        for (int column = 0; column < row.size(); ++column) {
            bool number = false;
            row[column].toInt(&number);
            if (row[column].isEmpty())
                rows += "<table:table-cell/>";
            else if (number && column != 1)
                rows += "<table:table-cell office:value-type=\"float\" office:value=\"" +
                        row[column].toUtf8() + "\"><text:p>" + row[column].toUtf8() +
                        "</text:p></table:table-cell>";
            else
                rows += "<table:table-cell office:value-type=\"string\"><text:p>" +
                        row[column].toHtmlEscaped().toUtf8() + "</text:p></table:table-cell>";
        }
        rows += "</table:table-row>";
    }
    // A flat document holds the whole spreadsheet in one XML file, so it can be built as a string
    // and given to Calc to convert, without a zip archive.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\" "
           "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body>"
           "<office:spreadsheet><table:table table:name=\"库存\">" +
           rows + "</table:table></office:spreadsheet></office:body></office:document>";
}

#endif

// Both helpers turn the same list into an exported file and return its bytes, one through the
// window and one through the batch program, so that a case can compare them directly. Each call
// starts a new site, so an export does not depend on the ones before it.
class ListSheetExport : public ListTest {
protected:
    // The window's run over `list`, its identifiers picked from column 2, exported to `name`.
    QByteArray WindowExport(const QString& list, const QString& name) {
        site = std::make_unique<TestSite>();
        auto window = MakeWindow();
        {
            // The answer is in force just while the list is opened, when the column is asked for.
            // It counts from 1, so 2 is the IMEI column, kStock[row][1].
            const AnswerColumnDialog answer(2);
            OpenListNow(*window, list);
        }
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning QByteArray does not allow.
        EXPECT_TRUE(RunToEnd(*window)) << list.toStdString();
        // No format is passed, so the name's ending decides between CSV, JSON lines and workbook.
        EXPECT_TRUE(window->ExportTo(Path(name)));
        return ReadFile(Path(name));
    }
    QByteArray BatchExport(const QString& list, const QString& name, OutputFormat format,
                           bool keepColumns = true) {
        site = std::make_unique<TestSite>();
        console::BatchOptions options = Options(list, Path(name));
        options.column = 2;
        // The column number goes together with the flag that it was given, in place of the answer
        // to the window's dialog.
        options.columnGiven = true;
        options.format = format;
        options.keepColumns = keepColumns;
        const batch::test::RunResult result = Run(options);
        // Rows left out, such as 坏号码 and the one with just a note, do not count as failures, so
        // the status is still that of a run with every lookup answered.
        EXPECT_EQ(result.status, console::kAllAnswered) << result.messages.toStdString();
        return ReadFile(Path(name));
    }
};

TEST_F(ListSheetExport, CsvTabTextAndWorkbookComeBackInTheListsOrderWithItsColumnsFirst) {
    const QString csv = WriteFile(QStringLiteral("stock.csv"), StockText(','));
    const QByteArray exported = WindowExport(csv, QStringLiteral("window.csv"));
    // Split at the line feed alone, so each line keeps its carriage return and an empty piece
    // follows the last one.
    const QList<QByteArray> lines = exported.split('\n');
    ASSERT_GE(lines.size(), kStock.size());
    EXPECT_TRUE(lines[0].startsWith(
        "\xEF\xBB\xBF" + QStringLiteral("序号,IMEI,备注,价格,未查询原因,号码,类型,").toUtf8()))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(
        QStringLiteral("1,013469002773804,\"黑色, 64G\",1200,,013469002773804,").toUtf8()));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2,坏号码,待查,0,").toUtf8()));
    // Five cells, four of the list and the reason, need four commas; the columns of the record are
    // not even filled with empty cells.
    EXPECT_EQ(lines[2].count(','), 4) << "a row left out has none of our columns";
    EXPECT_GT(lines[2].trimmed().size(), QStringLiteral("2,坏号码,待查,0,").toUtf8().size())
        << "and says why";
    // The apostrophe before =1+1 makes a spreadsheet take the cell as text and not run it. The
    // empty cell before the second 898600F7171271417515 is the reason, which a row that was looked
    // up does not have.
    EXPECT_TRUE(lines[3].startsWith(
        QStringLiteral("3,898600F7171271417515,,'=1+1,,898600F7171271417515,").toUtf8()));
    EXPECT_EQ(lines[4], QStringLiteral("4,,只有备注,,第2列为空\r").toUtf8());
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("5,359000000000002,二手,800,,").toUtf8()));
    EXPECT_TRUE(lines[6].startsWith(
        QStringLiteral("6,013469002773804,重复,1200,,013469002773804,").toUtf8()))
        << "a repeated identifier gets its answer in each of its rows";
    // The header and six rows give seven line ends, so no row was dropped, merged or broken in
    // two.
    EXPECT_EQ(exported.count("\r\n"), kStock.size());

    EXPECT_EQ(BatchExport(csv, QStringLiteral("batch.csv"), OutputFormat::Csv), exported)
        << "--keep-columns writes the window's bytes";
    // The same cells with tabs between them. The note's comma is unquoted here, so a reader that
    // split at commas would shift the columns and change the export.
    const QString tabs = WriteFile(QStringLiteral("stock.txt"), StockText('\t'));
    EXPECT_EQ(WindowExport(tabs, QStringLiteral("tabs.csv")), exported);
    EXPECT_EQ(BatchExport(tabs, QStringLiteral("tabs-batch.csv"), OutputFormat::Csv), exported);
#ifndef _WIN32
    WriteFile(QStringLiteral("stock.fods"), StockFods());
    batch::test::ConvertWithCalc(dir, QStringLiteral("xlsx"), {Path(QStringLiteral("stock.fods"))});
    const QString workbook = Path(QStringLiteral("converted/stock.xlsx"));
    // 序号 and 价格 are real numbers in this workbook and must come back as they were typed, 1200 and
    // not 1200.0, for the bytes to be equal.
    EXPECT_EQ(WindowExport(workbook, QStringLiteral("workbook.csv")), exported);
    EXPECT_EQ(BatchExport(workbook, QStringLiteral("workbook-batch.csv"), OutputFormat::Csv),
              exported);
#endif
    EXPECT_FALSE(
        BatchExport(csv, QStringLiteral("plain.csv"), OutputFormat::Csv, false).contains("序号"))
        << "without the option the batch's table is the one scripts read";
    // A title over the identifiers alone is no column of the dealer's: the table is ours.
    const QString one = WriteFile(QStringLiteral("one.csv"), "IMEI\r\n013469002773804\r\n");
    site = std::make_unique<TestSite>();
    auto window = MakeWindow();
    // No column answer is set up here: with a single column there is nothing to choose.
    OpenListNow(*window, one);
    ASSERT_TRUE(RunToEnd(*window));
    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("one-export.csv"))));
    EXPECT_TRUE(ReadFile(Path(QStringLiteral("one-export.csv")))
                    .startsWith("\xEF\xBB\xBF" + QStringLiteral("号码,").toUtf8()));
}

TEST_F(ListSheetExport, JsonLinesGiveTheListsCellsAsAnArrayBesideTheRecord) {
    const QString csv = WriteFile(QStringLiteral("stock.csv"), StockText(','));
    const QByteArray exported = WindowExport(csv, QStringLiteral("window.jsonl"));
    const QList<QByteArray> lines = exported.trimmed().split('\n');
    // JSON lines have no header row, so there is one line fewer than in kStock and lines[n]
    // belongs to kStock[n + 1]. The trim takes off the last line end, which would otherwise add an
    // empty piece.
    ASSERT_EQ(lines.size(), kStock.size() - 1);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first[QStringLiteral("list")].toArray(), QJsonArray::fromStringList(kStock[1]));
    EXPECT_EQ(first[QStringLiteral("identifier")].toString(), kStock[1][1]);
    // A missing key reads as an empty string too, so this holds whether the key is left out or
    // empty.
    EXPECT_EQ(first[QStringLiteral("skipped")].toString(), QString());
    // lines[3] is kStock[4], the row with a note and no identifier.
    const QJsonObject skipped = QJsonDocument::fromJson(lines[3]).object();
    EXPECT_EQ(skipped[QStringLiteral("skipped")].toString(), QStringLiteral("第2列为空"));
    EXPECT_FALSE(skipped.contains(QStringLiteral("identifier")));
    EXPECT_EQ(BatchExport(csv, QStringLiteral("batch.jsonl"), OutputFormat::JsonLines), exported);
}

TEST_F(ListSheetExport, TheRunKeepsTheSheetBesideItsListAndARunKeptWithoutOneStillExports) {
    const batch::ListRead read = batch::ReadList(StockText(','), QStringLiteral("stock.csv"), 2);
    ASSERT_EQ(read.sheet.header, kStock[0]);
    QString error;
    QString folder;
    {
        const std::unique_ptr<RunJournal> journal = RunJournal::Create(JournalRoot(), error);
        ASSERT_TRUE(journal) << error.toStdString();
        // Begin reports failure by its text; an empty string means the list and its sheet were
        // written.
        ASSERT_EQ(journal->Begin(read.identifiers, Path(QStringLiteral("stock.csv")), read.sheet),
                  QString());
        folder = journal->Folder();
    }
    {
        // The first journal is gone by the end of its block, so what is read here comes from the
        // folder and not from an object still in memory.
        const std::unique_ptr<RunJournal> again = RunJournal::Open(folder, error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(again->Sheet().header, kStock[0]);
        ASSERT_EQ(again->Sheet().rows.size(), kStock.size() - 1);
        for (qsizetype row = 0; row < again->Sheet().rows.size(); ++row) {
            EXPECT_EQ(again->Sheet().rows[row].cells, kStock[row + 1]);
            // Identifier and reason are compared with what ReadList gave, as kStock holds the raw
            // cells and not which rows were left out or why.
            EXPECT_EQ(again->Sheet().rows[row].identifier, read.sheet.rows[row].identifier);
            EXPECT_EQ(again->Sheet().rows[row].skipped, read.sheet.rows[row].skipped);
        }
    }
    // Two kinds of damage: the empty array stands for a sheet file that is missing, the other for
    // one cut off in the middle of its JSON. The second pass creates the file anew, since the
    // first removed it.
    for (const QByteArray& damage : {QByteArray(), QByteArray("{\"rows\": [")}) {
        QFile sheet(QDir(folder).filePath(QStringLiteral("sheet.json")));
        if (damage.isEmpty())
            ASSERT_TRUE(sheet.remove());
        else
            ASSERT_TRUE(sheet.open(QIODevice::WriteOnly) && sheet.write(damage) == damage.size());
        // Closing writes out what QFile still buffers; the journal opened next must find the
        // damaged bytes on disk.
        sheet.close();
        const std::unique_ptr<RunJournal> old = RunJournal::Open(folder, error);
        ASSERT_TRUE(old) << "a run kept without its sheet opens: " << error.toStdString();
        EXPECT_TRUE(old->Sheet().IsEmpty());
        // The identifiers do not depend on the sheet file, so the run itself survives its loss.
        EXPECT_EQ(old->Identifiers(), read.identifiers);
        EXPECT_EQ(ExportTable(*old, Path(QStringLiteral("old.csv")), OutputFormat::Csv), QString());
        EXPECT_FALSE(ReadFile(Path(QStringLiteral("old.csv"))).contains("序号"))
            << "and exports our columns as before";
    }
}

#ifndef _WIN32
TEST_F(ListSheetExport, CalcOpensTheWorkbookWithTheListsCellsAndOursAsText) {
    const QString csv = WriteFile(QStringLiteral("stock.csv"), StockText(','));
    // The returned bytes are not needed; the call is made for the file it leaves in the folder,
    // which Calc then converts.
    WindowExport(csv, QStringLiteral("window.xlsx"));
    BatchExport(csv, QStringLiteral("batch.xlsx"), OutputFormat::Xlsx);
    batch::test::ConvertWithCalc(
        dir, QStringLiteral("fods"),
        {Path(QStringLiteral("window.xlsx")), Path(QStringLiteral("batch.xlsx"))});
    for (const QString& name : {QStringLiteral("window"), QStringLiteral("batch")}) {
        const QByteArray opened = ReadFile(Path(QStringLiteral("converted/%1.fods").arg(name)));
        const auto cells = batch::test::FlatSheetCells(opened);
        ASSERT_EQ(cells.size(), kStock.size()) << name.toStdString();
        for (std::size_t row = 0; row < cells.size(); ++row) {
            for (std::size_t column = 0; column < 4; ++column) {
                // The workbook keeps the cell as it is in the list: =1+1 is expected without the
                // apostrophe that the CSV needs, because its string type already stops it from
                // being run.
                const QString text = kStock[row].value(static_cast<qsizetype>(column));
                const QString& shown = text; // a text cell, never a formula
                // A row read back may be shorter than four cells when its last ones are empty, so
                // a missing cell is taken as an empty one without a type.
                const batch::test::SheetCell cell =
                    column < cells[row].size() ? cells[row][column] : batch::test::SheetCell{};
                EXPECT_EQ(cell, (batch::test::SheetCell{
                                    shown.isEmpty() ? QString() : QStringLiteral("string"), shown}))
                    << name.toStdString() << " row " << row << " column " << column;
            }
        }
        // Columns count from 0: 0 to 3 are the list's, 4 is the reason, and 5 is 号码, the first of
        // the record's.
        EXPECT_EQ(cells[1][5], (batch::test::SheetCell{QStringLiteral("string"), kStock[1][1]}));
        const std::vector<int> text = batch::test::TextFormatColumns(opened);
        // The cell's type and the column's format are separate things. The Text format keeps an
        // identifier typed into the column later from being turned into a number and losing its
        // leading zero.
        EXPECT_NE(std::find(text.cbegin(), text.cend(), 5), text.cend())
            << name.toStdString() << ": the 号码 column is Text (@)";
    }
}
#endif

} // namespace
} // namespace xjt::list::test
