// The result kept: the window's tables are the batch program's, byte for byte, for the same
// list; the workbook reads back, in Calc too, with every identifier as text; Ctrl+C gives Excel
// text cells.
#include "ListFixture.h"
#include "batch/XlsxList.h"
#include "tests/batch/SpreadsheetCheck.h"

#include "list/FileChooser.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>

namespace xjt::list::test {
namespace {

using batch::OutputFormat;

// SetUp writes the demo identifiers to list.txt; BatchTable and RanWindow then look that same list
// up, one through the batch program's code, the other through the window. Both put a new TestSite
// in place first, so neither run meets a site that has already answered the other.
class ListExport : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // Six identifiers, one a line, with a newline after the last too.
        list =
            WriteFile(QStringLiteral("list.txt"), (kDemoIdentifiers.join(u'\n') + u'\n').toUtf8());
    }
    // The table xunjitong-batch writes for the list, in the format its name asks for.
    QByteArray BatchTable(const QString& name) {
        site = std::make_unique<TestSite>();
        console::BatchOptions options = Options(list, Path(name));
        // The name's ending picks the format: batch.xlsx gives Xlsx, batch.jsonl gives JsonLines,
        // and any other name falls to CSV.
        options.format = name.endsWith(QStringLiteral(".xlsx"))    ? OutputFormat::Xlsx
                         : name.endsWith(QStringLiteral(".jsonl")) ? OutputFormat::JsonLines
                                                                   : OutputFormat::Csv;
        const batch::test::RunResult result = Run(options);
        // The demo's maintenance notice is a failure to ask again later.
        EXPECT_EQ(result.status, console::kSomeFailed) << result.messages.toStdString();
        return ReadFile(Path(name));
    }
    // The window's run over the same list.
    std::unique_ptr<ListWindow> RanWindow() {
        // This comes before MakeWindow, which takes the site's address once, when it builds the
        // window: a site put in place later would not be the one the window asks.
        site = std::make_unique<TestSite>();
        auto window = MakeWindow();
        OpenListNow(*window, list);
        EXPECT_TRUE(RunToEnd(*window));
        return window;
    }
    // Every column of the workbook's sheet as the batch core reads a list from it.
    static QStringList SheetColumns(const QByteArray& workbook, int columns) {
        QStringList texts;
        // ReadXlsxList takes one column at a time, counted from 1, so texts[0] is the sheet's
        // column 1.
        for (int column = 1; column <= columns; ++column)
            texts << batch::ReadXlsxList(workbook, column).text;
        return texts;
    }

    QString list;
};

TEST_F(ListExport, CsvAndJsonLinesAreTheBatchProgramsBytes) {
    const QByteArray csv = BatchTable(QStringLiteral("batch.csv"));
    const QByteArray jsonLines = BatchTable(QStringLiteral("batch.jsonl"));
    const auto window = RanWindow();
    // One finished run feeds both exports. The path is all that differs between the two calls, so
    // its ending has to pick the format.
    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("window.csv"))));
    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("window.jsonl"))));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("window.csv"))), csv);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("window.jsonl"))), jsonLines);
    // The header and six records make 7 line ends. A cell with a CRLF of its own would raise the
    // count.
    EXPECT_EQ(csv.count("\r\n"), kDemoIdentifiers.size() + 1);
}

TEST_F(ListExport, WorkbookHoldsTheBatchProgramsCellsAndReadsBackAsTheList) {
    const QByteArray batchWorkbook = BatchTable(QStringLiteral("batch.xlsx"));
    const auto window = RanWindow();
    const QString path = Path(QStringLiteral("window.xlsx"));
    ASSERT_TRUE(window->ExportTo(path));
    const QByteArray workbook = ReadFile(path);
    // The window's column count bounds the comparison: SheetColumns looks at no column beyond it
    // in either workbook.
    const int columns = window->Model().columnCount();
    EXPECT_EQ(SheetColumns(workbook, columns), SheetColumns(batchWorkbook, columns));
    // The chooser answers column 1, where the identifiers stand. The header cell above them must
    // drop out as no identifier, which leaves the six in their order.
    const ReadList again = ReadListFile(path, [](const PreviewRows&) { return 1; });
    EXPECT_EQ(again.identifiers, kDemoIdentifiers);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".journal")))
        << "the run's own journal is the export's source";
}

// A page of many long rows: the row keeps of them what its cells show, within its bounds and
// marked where cut, and holds no rows or pane of its own; the export still has the record.
TEST_F(ListExport, AHugePagesRowKeepsABoundedTextAndTheExportTheWholeRecord) {
    // Three times the limit of one cell, so this value is cut whatever kCellUnits is.
    const QString model(3 * ListModel::kCellUnits, u'x');
    demo::Rows rows{{QStringLiteral("型号"), model}};
    // With the model this makes 301 rows. Each value here has 22 to 24 units (值0 to 值299, then 20
    // letters), short for one cell, but the 300 together come to 7,090 units, which is what has to
    // pass the bound of the whole row.
    for (int row = 0; row < 300; ++row)
        rows.emplace_back(QStringLiteral("项目%1").arg(row),
                          QStringLiteral("值%1").arg(row) + QString(20, u'v'));
    site = std::make_unique<TestSite>(
        [&](const loopback::Request&, int number) -> std::optional<loopback::Reply> {
            // The reply goes by the request's number alone: number 1 gets the rows, any other a
            // token page. That is enough here because the list has a single identifier.
            if (number == 1)
                return xjt::test::DeviceRowsPage(rows);
            return xjt::test::TokenPage(QStringLiteral("t"));
        });
    auto window = MakeWindow();
    OpenListNow(*window, WriteFile(QStringLiteral("one.txt"), "013469002773804\n"));
    ASSERT_TRUE(RunToEnd(*window));

    const ListModel& table = window->Model();
    // The fixed columns take the places below kFirstLabel; after them comes one column for each
    // label, 1 + 300.
    ASSERT_EQ(table.columnCount(), ListModel::kFirstLabel + 301);
    const auto cell = [&](int label) {
        return table.index(0, ListModel::kFirstLabel + label).data().toString();
    };
    // The cell's limit counts the text alone; the mark is added after the cut, so a cut cell is
    // longer than kCellUnits by the mark.
    EXPECT_EQ(cell(0), model.first(ListModel::kCellUnits) + ListModel::kCellMark.toString());
    EXPECT_EQ(cell(1), rows[1].second);
    int marked = 1;
    // Label 0 is already cut by the cell's own limit, so the search starts at 1 and stops at the
    // first label whose cell is not its whole value. Had nothing been cut, marked would end at
    // 301.
    while (marked <= 300 && cell(marked) == rows[static_cast<std::size_t>(marked)].second)
        ++marked;
    // Strictly below 300, the last label, so at least one cell is left after the mark for the loop
    // below to find empty.
    ASSERT_LT(marked, 300) << "the row's bound is passed";
    EXPECT_EQ(cell(marked), ListModel::kRowMark.toString());
    for (int label = marked + 1; label <= 300; ++label)
        EXPECT_TRUE(cell(label).isEmpty()) << label;
    const ListRow& row = table.Row(0);
    // Beyond the bounded text and the mark, the stored string is allowed one unit for each column.
    EXPECT_LE(row.labelValues.size(),
              ListModel::kRowUnits + ListModel::kRowMark.size() + table.columnCount());
    // Capacity is asked for, not size: a container that was merely emptied can still hold its
    // memory, and over a long list that would add up.
    EXPECT_EQ(row.record.rows.capacity(), 0U) << "the journal keeps the rows, not the row";
    EXPECT_EQ(row.record.paneLines.capacity(), 0);

    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("huge.jsonl"))));
    // One identifier gives one line of JSON, so the whole file can be parsed as a single document.
    // A second record would make the parse fail and leave the array empty.
    const QJsonArray exported =
        QJsonDocument::fromJson(ReadFile(Path(QStringLiteral("huge.jsonl"))))
            .object()
            .value(QStringLiteral("rows"))
            .toArray();
    ASSERT_EQ(exported.size(), 301);
    // An exported row is a pair of label and value, so [1] is the value, here uncut at 3 *
    // kCellUnits.
    EXPECT_EQ(exported[0].toArray()[1].toString(), model);
    EXPECT_EQ(exported[300].toArray()[1].toString(), rows[300].second);
}

#ifndef _WIN32
TEST_F(ListExport, CalcOpensTheWorkbookWithEveryIdentifierAsText) {
    const auto window = RanWindow();
    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("window.xlsx"))));
    // The conversion has to come after the export and before the reads below, which take its
    // result from the converted folder.
    batch::test::ConvertWithCalc(dir, QStringLiteral("fods"),
                                 {Path(QStringLiteral("window.xlsx"))});
    const auto cells =
        batch::test::FlatSheetCells(ReadFile(Path(QStringLiteral("converted/window.fods"))));
    // Exactly column 0 carries the text format; a further column in that format would fail this
    // too.
    EXPECT_EQ(
        batch::test::TextFormatColumns(ReadFile(Path(QStringLiteral("converted/window.fods")))),
        std::vector<int>{0})
        << "the 号码 column is Text (@)";
    ASSERT_EQ(cells.size(), kDemoIdentifiers.size() + 1);
    // Row 0 of the sheet is the header, so the list's entry 0 is in cells[1]. As a number,
    // 013469002773804 would lose its leading zero and the 19 digits of 8986011234567890123 their
    // last ones.
    for (qsizetype row = 0; row < kDemoIdentifiers.size(); ++row) {
        EXPECT_EQ(cells[row + 1][0],
                  (batch::test::SheetCell{QStringLiteral("string"), kDemoIdentifiers[row]}));
        for (std::size_t column = 0; column < cells[row + 1].size(); ++column) {
            // An empty type is a cell without a value. Anything else but a string means that Calc
            // took some text for a number or a date.
            const batch::test::SheetCell& cell = cells[row + 1][column];
            EXPECT_TRUE(cell.type.isEmpty() || cell.type == QStringLiteral("string"))
                << "row " << row << ", column " << column << ": " << cell.type.toStdString();
            // For the status column the workbook holds the text the table gives as its tooltip;
            // the other columns hold what the table displays.
            const int role = column == ListModel::kStatus ? Qt::ToolTipRole : Qt::DisplayRole;
            EXPECT_EQ(cell.text, window->Model()
                                     .index(static_cast<int>(row), static_cast<int>(column))
                                     .data(role)
                                     .toString());
        }
    }
}
#endif

TEST_F(ListExport, CtrlCGivesTabSeparatedTextAndAnHtmlTableOfTextCells) {
    const auto window = RanWindow();
    window->table->selectRow(0);
    // Select without Clear adds to the selection, so row 0 stays chosen. The index comes from the
    // filter because the selection belongs to the model the table shows, and with nothing filtered
    // its row 4 is the fifth identifier, F2LQ8XJKGRY6.
    window->table->selectionModel()->select(
        window->Filter().index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->table->setFocus();
    QTest::keyClick(window->table, Qt::Key_C, Qt::ControlModifier);

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    const QStringList lines = copied->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("013469002773804\t设备\t正确\t查到记录\t")))
        << lines[0].toStdString();
    // The third field is empty between its two tabs: a serial number has no check digit to judge.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("F2LQ8XJKGRY6\t设备\t\t")))
        << lines[1].toStdString();
    // One tab between neighbouring columns and none inside a value, or the paste would shift cells
    // to the right.
    EXPECT_EQ(lines[0].count(u'\t'), window->Model().columnCount() - 1);
    const QString html = copied->html();
    // This style is Excel's text format. Without it a paste would turn 013469002773804 into a
    // number and drop the zero.
    EXPECT_TRUE(
        html.contains(QStringLiteral("<td style='mso-number-format:\"\\@\"'>013469002773804</td>")))
        << html.toStdString();
    // Two rows for the two selected, so no header row is copied.
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 2);
}

TEST_F(ListExport, TheDefaultNameIsTheListsAndTheDateBesideIt) {
    // A fixed day with one-digit month and day, to show that both are padded: 2027-01-04.
    const QDate day(2027, 1, 4);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(DefaultExportPath(list, day), Path(QStringLiteral("list-查询结果-2027-01-04.xlsx")));
    const QString stock = WriteFile(QStringLiteral("库存 1月.v2.xlsx"), "x");
    // Just the last ending is taken off, so the dot inside "库存 1月.v2" stays.
    EXPECT_EQ(DefaultExportPath(stock, day),
              Path(QStringLiteral("库存 1月.v2-查询结果-2027-01-04.xlsx")));
    EXPECT_EQ(DefaultExportPath({}, day),
              QDir(documents).filePath(QStringLiteral("查询结果-2027-01-04.xlsx")))
        << "a pasted list's";
#ifndef _WIN32
    // A folder the user cannot write to: Documents instead (root writes everywhere).
    QDir().mkdir(Path(QStringLiteral("ro")));
    // The file is written while the folder still takes it; the permissions change afterwards.
    const QString readOnly = WriteFile(QStringLiteral("ro/库存.csv"), "x");
    QFile::setPermissions(Path(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(Path(QStringLiteral("ro"))).isWritable()) {
        EXPECT_EQ(DefaultExportPath(readOnly, day),
                  QDir(documents).filePath(QStringLiteral("库存-查询结果-2027-01-04.xlsx")));
    }
    // Write permission is given back so that the test's folder can be removed: deleting a file
    // needs a writable folder.
    QFile::setPermissions(Path(QStringLiteral("ro")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
}

TEST_F(ListExport, WhatTheFilterShowsIsExportedWhenTheUserSaysSo) {
    const auto window = RanWindow();
    EXPECT_EQ(window->RowsToExport(), ListWindow::ExportRows::All) << "全部 asks nothing";
    // The entry's text carries its count, four of the six. Were there no such entry, findText
    // would give -1 and the row count below would not be 4.
    window->showBox->setCurrentIndex(window->showBox->findText(QStringLiteral("查到记录 4")));
    ASSERT_EQ(window->Filter().rowCount(), 4);
    for (const auto& [answer, rows] : {std::pair{MessageBox::Yes, ListWindow::ExportRows::Shown},
                                       std::pair{MessageBox::No, ListWindow::ExportRows::All}}) {
        MessageBox::setNextAnswer(answer);
        EXPECT_EQ(window->RowsToExport(), rows);
        // An answer set in advance stays until a box takes it, so NoButton here means that a box
        // came up and used it.
        EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton) << "it asked";
    }
    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("shown.csv")), ListWindow::ExportRows::Shown));
    const QList<QStringList> shown = CsvRecords(ReadFile(Path(QStringLiteral("shown.csv"))));
    ASSERT_EQ(shown.size(), 1 + 4);
    for (int row = 1; row < shown.size(); ++row)
        EXPECT_EQ(shown[row][ListModel::kStatus], QStringLiteral("查到记录"));
    // The filter still shows four rows, but without the second argument the export takes the whole
    // list: 1 + 6 records.
    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("all.csv"))));
    EXPECT_EQ(CsvRecords(ReadFile(Path(QStringLiteral("all.csv")))).size(),
              1 + kDemoIdentifiers.size());
}

TEST_F(ListExport, AfterSavingTheTableOrItsFolderOpens) {
    const auto window = RanWindow();
    QList<QUrl> opened;
    // The opener stands in for the desktop: it notes the addresses and reports success, so the
    // test starts no other program.
    window->SetOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    EXPECT_FALSE(window->openExportButton->isVisible());
    const QString path = Path(QStringLiteral("结果.xlsx"));
    ASSERT_TRUE(window->ExportTo(path));
    ASSERT_TRUE(window->openExportButton->isVisible());
    ASSERT_TRUE(window->openFolderButton->isVisible());
    QTest::mouseClick(window->openExportButton, Qt::LeftButton);
    QTest::mouseClick(window->openFolderButton, Qt::LeftButton);
    // The list keeps the order of the clicks: the table itself, then the folder that holds it.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(path), QUrl::fromLocalFile(dir.path())}));

    // An opener that returns false means that nothing could open the file; the window must answer
    // that with a box.
    window->SetOpener([](const QUrl&) { return false; });
    MessageBox::setNextAnswer(MessageBox::Ok);
    QTest::mouseClick(window->openExportButton, Qt::LeftButton);
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton) << "a failure is said";
}

TEST_F(ListExport, DuringARunWhatIsDoneIsExportedAndWithNothingDoneItSaysWhy) {
    site = std::make_unique<TestSite>();
    const auto window = MakeWindow();
    OpenListNow(*window, list);
    ASSERT_TRUE(window->exportButton->isEnabled());
    // The answer must be in place before the click, since the box comes up while the click is
    // handled.
    MessageBox::setNextAnswer(MessageBox::Ok);
    QTest::mouseClick(window->exportButton, Qt::LeftButton);
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton) << "nothing done: it says so";

    // MakeWindow set the pause to 0; with 0.3 the run lasts long enough for the step to act before
    // the sixth lookup is done.
    window->pauseBox->setValue(0.3);
    qsizetype rows = 0;
    DuringRun steps;
    steps.Then(
        [&] { return window->Model().DoneCount() >= 2; },
        [&] {
            // A failed ASSERT leaves this lambda, not the test. rows then stays 0, and the check
            // for at least 2 after the run fails as well.
            ASSERT_TRUE(window->Runner().Busy());
            ASSERT_TRUE(window->exportButton->isEnabled());
            const int done = window->Model().DoneCount();
            ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("so-far.csv"))));
            // The header is a record too, hence the - 1.
            rows = CsvRecords(ReadFile(Path(QStringLiteral("so-far.csv")))).size() - 1;
            EXPECT_EQ(rows, done);
            EXPECT_TRUE(window->statusBar()->currentMessage().contains(QStringLiteral("没有查完")))
                << window->statusBar()->currentMessage().toStdString();
        });
    ASSERT_TRUE(RunToEnd(*window));
    EXPECT_TRUE(steps.Done());
    // From 2 to 5 rows: the step waited for two finished lookups, and six would mean that the run
    // was already over.
    EXPECT_GE(rows, 2);
    EXPECT_LT(rows, kDemoIdentifiers.size());
}

} // namespace
} // namespace xjt::list::test
