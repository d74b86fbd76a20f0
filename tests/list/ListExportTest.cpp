// The result kept: the window's tables are the batch program's, byte for byte, for the same
// list; the workbook reads back, in Calc too, with every identifier as text; Ctrl+C gives Excel
// text cells.
#include "ListFixture.h"
#include "batch/XlsxList.h"
#include "tests/batch/SpreadsheetCheck.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTableView>

namespace xjt::list::test {
namespace {

using batch::OutputFormat;

class ListExport : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        list =
            WriteFile(QStringLiteral("list.txt"), (kDemoIdentifiers.join(u'\n') + u'\n').toUtf8());
    }
    // The table xunjitong-batch writes for the list, in the format its name asks for.
    QByteArray BatchTable(const QString& name) {
        site = std::make_unique<TestSite>();
        console::BatchOptions options = Options(list, Path(name));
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
        site = std::make_unique<TestSite>();
        auto window = MakeWindow();
        OpenListNow(*window, list);
        EXPECT_TRUE(RunToEnd(*window));
        return window;
    }
    // Every column of the workbook's sheet as the batch core reads a list from it.
    static QStringList SheetColumns(const QByteArray& workbook, int columns) {
        QStringList texts;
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
    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("window.csv"))));
    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("window.jsonl"))));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("window.csv"))), csv);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("window.jsonl"))), jsonLines);
    EXPECT_EQ(csv.count("\r\n"), kDemoIdentifiers.size() + 1);
}

TEST_F(ListExport, WorkbookHoldsTheBatchProgramsCellsAndReadsBackAsTheList) {
    const QByteArray batchWorkbook = BatchTable(QStringLiteral("batch.xlsx"));
    const auto window = RanWindow();
    const QString path = Path(QStringLiteral("window.xlsx"));
    ASSERT_TRUE(window->ExportTo(path));
    const QByteArray workbook = ReadFile(path);
    const int columns = window->Model().columnCount();
    EXPECT_EQ(SheetColumns(workbook, columns), SheetColumns(batchWorkbook, columns));
    const ReadList again = ReadListFile(path, [](const PreviewRows&) { return 1; });
    EXPECT_EQ(again.identifiers, kDemoIdentifiers);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".journal")))
        << "the run's own journal is the export's source";
}

#ifndef _WIN32
TEST_F(ListExport, CalcOpensTheWorkbookWithEveryIdentifierAsText) {
    const auto window = RanWindow();
    ASSERT_TRUE(window->ExportTo(Path(QStringLiteral("window.xlsx"))));
    batch::test::ConvertWithCalc(dir, QStringLiteral("fods"),
                                 {Path(QStringLiteral("window.xlsx"))});
    const auto cells =
        batch::test::FlatSheetCells(ReadFile(Path(QStringLiteral("converted/window.fods"))));
    ASSERT_EQ(cells.size(), kDemoIdentifiers.size() + 1);
    for (qsizetype row = 0; row < kDemoIdentifiers.size(); ++row) {
        EXPECT_EQ(cells[row + 1][0],
                  (batch::test::SheetCell{QStringLiteral("string"), kDemoIdentifiers[row]}));
        for (std::size_t column = 0; column < cells[row + 1].size(); ++column) {
            const batch::test::SheetCell& cell = cells[row + 1][column];
            EXPECT_TRUE(cell.type.isEmpty() || cell.type == QStringLiteral("string"))
                << "row " << row << ", column " << column << ": " << cell.type.toStdString();
            EXPECT_EQ(cell.text, window->Model()
                                     .index(static_cast<int>(row), static_cast<int>(column))
                                     .data()
                                     .toString());
        }
    }
}
#endif

TEST_F(ListExport, CtrlCGivesTabSeparatedTextAndAnHtmlTableOfTextCells) {
    const auto window = RanWindow();
    window->table->selectRow(0);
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
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("F2LQ8XJKGRY6\t设备\t\t")))
        << lines[1].toStdString();
    EXPECT_EQ(lines[0].count(u'\t'), window->Model().columnCount() - 1);
    const QString html = copied->html();
    EXPECT_TRUE(
        html.contains(QStringLiteral("<td style='mso-number-format:\"\\@\"'>013469002773804</td>")))
        << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 2);
}

} // namespace
} // namespace xjt::list::test
