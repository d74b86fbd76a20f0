// A list comes in as xunjitong-batch reads it: from a file (text, CSV with a column to pick, a
// workbook), dropped on the window, or pasted; cells that are no identifiers are told, not rows.
#include "ListFixture.h"
#include "batch/XlsxTable.h"
#include "list/ColumnDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QUrl>

namespace xjt::list::test {
namespace {

using ListIn = ListTest;

TEST_F(ListIn, TextFileSkipsItsHeaderAndWhatIsNoIdentifierAndSaysWhy) {
    const auto window = MakeWindow();
    window->OpenList(WriteFile(QStringLiteral("stock.txt"),
                               "IMEI\r\n013469002773804\r\n1.3469E+13\r\nF2LQ8XJKGRY6\r\n"
                               "013469002773804\r\n"));
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              (QStringList{QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")}));
    EXPECT_EQ(Column(window->Model(), ListModel::kStatus),
              (QStringList{QStringLiteral("待查"), QStringLiteral("待查")}));
    EXPECT_EQ(Column(window->Model(), ListModel::kKind),
              (QStringList{QStringLiteral("设备"), QStringLiteral("设备")}));
    EXPECT_EQ(Column(window->Model(), ListModel::kCheckDigit),
              (QStringList{QStringLiteral("正确"), QString()}));
    ASSERT_TRUE(window->notes->isVisible());
    const QString notes = window->notes->toPlainText();
    EXPECT_TRUE(notes.contains(QStringLiteral("第1行是表头，已跳过：IMEI"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("第3行不是号码"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("1.3469E+13"))) << notes.toStdString();
    EXPECT_TRUE(site->Requests().empty());
}

TEST_F(ListIn, CsvOfSeveralColumnsShowsItsFirstRowsAndTakesTheColumnPicked) {
    const auto window = MakeWindow();
    QStringList firstRow;
    int offered = 0;
    {
        const AnswerColumnDialog answer(2, [&](ColumnDialog& dialog) {
            auto* preview = dialog.findChild<QTableWidget*>();
            for (int column = 0; preview && column < preview->columnCount(); ++column)
                firstRow << preview->item(0, column)->text();
            offered = dialog.Column();
        });
        window->OpenList(WriteFile(QStringLiteral("stock.csv"),
                                   "名称,IMEI,备注\r\n\"手机,甲\",013469002773804,丢在地铁\r\n"
                                   "手机乙,359000000000002,\r\n"));
    }
    EXPECT_EQ(firstRow, (QStringList{QStringLiteral("名称"), QStringLiteral("IMEI"),
                                     QStringLiteral("备注")}));
    EXPECT_EQ(offered, 2) << "the column holding identifiers is offered first";
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              (QStringList{QStringLiteral("013469002773804"), QStringLiteral("359000000000002")}));
}

TEST_F(ListIn, WorkbookIsReadFromTheColumnPicked) {
    batch::BatchRecord record;
    record.identifier = QStringLiteral("013469002773804");
    record.outcome = LookupOutcome::Rows;
    record.rows = {{QStringLiteral("型号"), QStringLiteral("iPhone 6s")}};
    batch::BatchRecord iccid = record;
    iccid.identifier = QStringLiteral("8986011234567890123");
    iccid.kind = batch::IdentifierKind::Iccid;
    const QString workbook = Path(QStringLiteral("stock.xlsx"));
    ASSERT_EQ(batch::WriteXlsxTable(workbook,
                                    [&](const batch::RecordVisitor& visit) {
                                        visit(record);
                                        visit(iccid);
                                        return QString();
                                    }),
              QString());
    const auto window = MakeWindow();
    PreviewRows shown;
    window->SetColumnChooser([&](const PreviewRows& rows) {
        shown = rows;
        return std::optional<int>(1);
    });
    window->OpenList(workbook);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].mid(0, 2), (QStringList{QStringLiteral("号码"), QStringLiteral("类型")}));
    EXPECT_EQ(shown[2][0], QStringLiteral("8986011234567890123"));
    EXPECT_EQ(
        Column(window->Model(), ListModel::kIdentifier),
        (QStringList{QStringLiteral("013469002773804"), QStringLiteral("8986011234567890123")}));
    EXPECT_EQ(Column(window->Model(), ListModel::kKind),
              (QStringList{QStringLiteral("设备"), QStringLiteral("ICCID")}));
}

TEST_F(ListIn, ColumnChoiceCancelledKeepsTheListAsItWas) {
    const auto window = MakeWindow();
    window->PasteList(QStringLiteral("013469002773804\n"));
    window->SetColumnChooser([](const PreviewRows&) { return std::optional<int>(); });
    window->OpenList(WriteFile(QStringLiteral("two.csv"), "a,359000000000002\r\n"));
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              QStringList{QStringLiteral("013469002773804")});
}

TEST_F(ListIn, FileDroppedOnTheWindowBecomesTheList) {
    const auto window = MakeWindow();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(
        WriteFile(QStringLiteral("dropped.txt"), "013469002773804\n359000000000002\n"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(WaitFor([&] { return window->Model().rowCount() == 2; }));
}

TEST_F(ListIn, ColumnPastedFromExcelWithCtrlV) {
    const auto window = MakeWindow();
    // Excel puts a column on the clipboard as lines; a stray full-width digit is folded.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("013469002773804\r\n３59000000000002\r\n"));
    window->table->setFocus();
    QTest::keyClick(window->table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              (QStringList{QStringLiteral("013469002773804"), QStringLiteral("359000000000002")}));
}

TEST_F(ListIn, NothingToLookUpIsSaid) {
    const auto window = MakeWindow();
    MessageBox::setNextAnswer(MessageBox::Ok);
    window->OpenList(WriteFile(QStringLiteral("headers.txt"), "IMEI\r\n序列号\r\n"));
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton) << "no box told it";
    EXPECT_EQ(window->Model().rowCount(), 0);
}

} // namespace
} // namespace xjt::list::test
