// A list comes in as xunjitong-batch reads it: from a file (text, CSV with a column to pick, a
// workbook), dropped on the window, or pasted; cells that are no identifiers are told, not rows.
#include "ListFixture.h"
#include "batch/XlsxTable.h"
#include "list/ColumnDialog.h"
#include "list/ListReader.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QUrl>

namespace xjt::list::test {
namespace {

using ListIn = ListTest;

TEST_F(ListIn, TextFileSkipsItsHeaderAndWhatIsNoIdentifierAndSaysWhy) {
    const auto window = MakeWindow();
    OpenListNow(*window, WriteFile(QStringLiteral("stock.txt"),
                                   "IMEI\r\n013469002773804\r\n1.3469E+13\r\nF2LQ8XJKGRY6\r\n"
                                   "013469002773804\r\n"));
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              (QStringList{QStringLiteral("013469002773804"), QStringLiteral("F2LQ8XJKGRY6")}));
    EXPECT_EQ(Column(window->Model(), ListModel::kStatus),
              (QStringList{QStringLiteral("待查"), QStringLiteral("待查")}));
    EXPECT_EQ(Column(window->Model(), ListModel::kKind),
              (QStringList{QStringLiteral("设备"), QStringLiteral("设备")}));
    // The first 14 digits of 013469002773804 sum to 56 with every second one doubled (two-digit
    // results reduced to their digit sum), so the check digit is 4, as it stands. The serial
    // number has none, hence the empty cell.
    EXPECT_EQ(Column(window->Model(), ListModel::kCheckDigit),
              (QStringList{QStringLiteral("正确"), QString()}));
    ASSERT_TRUE(window->notes->isVisible());
    const QString notes = window->notes->toPlainText();
    EXPECT_TRUE(notes.contains(QStringLiteral("第1行是表头，已跳过：IMEI"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("第3行不是号码"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("1.3469E+13"))) << notes.toStdString();
    // Reading a list asks the site nothing; lookups wait for the start.
    EXPECT_TRUE(site->Requests().empty());
}

TEST_F(ListIn, CsvOfSeveralColumnsShowsItsFirstRowsAndTakesTheColumnPicked) {
    const auto window = MakeWindow();
    QStringList firstRow;
    int offered = 0;
    {
        // The inner scope ends right after the list is read, so the helper's destructor reports
        // there and then if no dialog came up. It has to exist before the call, since the dialog
        // shows while OpenListNow waits.
        const AnswerColumnDialog answer(2, [&](ColumnDialog& dialog) {
            auto* preview = dialog.findChild<QTableWidget*>();
            for (int column = 0; preview && column < preview->columnCount(); ++column)
                firstRow << preview->item(0, column)->text();
            // Read before the helper picks its own column, so this is what the dialog offered by
            // itself.
            offered = dialog.Column();
        });
        // The comma in the quoted 手机,甲 must not split the field, or its row would have four
        // columns and the identifier would not be in the second.
        OpenListNow(*window, WriteFile(QStringLiteral("stock.csv"),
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
    // The program's own table writer makes the workbook, so this also shows that a saved result
    // can be opened as a list again. The second record is a copy with another identifier and kind.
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
                                        // An empty string from the source says that it met no
                                        // error; the writer's own empty result says the same of
                                        // the file.
                                        return QString();
                                    }),
              QString());
    const auto window = MakeWindow();
    PreviewRows shown;
    // Takes the dialog's place: it keeps the rows that were offered and answers column 1.
    window->SetColumnChooser([&](const PreviewRows& rows) {
        shown = rows;
        return std::optional<int>(1);
    });
    OpenListNow(*window, workbook);
    // The header and two records. The header is offered for choosing but does not become an entry.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].mid(0, 2), (QStringList{QStringLiteral("号码"), QStringLiteral("类型")}));
    // All 19 digits are there because the cell holds text; a floating-point number would keep
    // about 16 of them.
    EXPECT_EQ(shown[2][0], QStringLiteral("8986011234567890123"));
    EXPECT_EQ(
        Column(window->Model(), ListModel::kIdentifier),
        (QStringList{QStringLiteral("013469002773804"), QStringLiteral("8986011234567890123")}));
    EXPECT_EQ(Column(window->Model(), ListModel::kKind),
              (QStringList{QStringLiteral("设备"), QStringLiteral("ICCID")}));
}

// Numbers of 15 digits, counting up from 350000000000000. They must differ, because a repeated
// identifier would not get a row of its own, and they need 64 bits.
QString Lines(int count) {
    QString lines;
    for (int i = 0; i < count; ++i)
        lines += QString::number(350000000000000LL + i) + u'\n';
    return lines;
}

// The runs kept under `root`, as folders.
QStringList RunFolders(const QString& root) {
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The list is read away from the window's events: the call returns at once, the window says it
// reads, and 停止 or closing the window gives the read up: nothing of it is taken, no run is made.
TEST_F(ListIn, AListIsReadAwayFromTheWindowAndStopOrClosingGivesTheReadUp) {
    const auto window = MakeWindow();
    PasteListNow(*window, QStringLiteral("013469002773804\n"));
    // The pasted list has a run of its own by now. Comparing with these names later shows that the
    // read given up neither added a run nor removed this one.
    const QStringList runs = RunFolders(JournalRoot());
    const QString big = WriteFile(QStringLiteral("big.txt"), Lines(12000).toUtf8());

    // OpenList itself, not OpenListNow: the checks that follow must see the window before the read
    // has ended. No events run between this call and them, so the result cannot have been taken
    // yet.
    window->OpenList(big);
    EXPECT_TRUE(window->Reading());
    EXPECT_TRUE(window->stopButton->isEnabled());
    EXPECT_FALSE(window->openButton->isEnabled());
    EXPECT_FALSE(window->startButton->isEnabled());
    EXPECT_FALSE(window->recentButton->isEnabled());
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("正在读取清单")));
    // A start during the read must have no effect, neither now nor once the read is given up; the
    // Busy check below covers both.
    window->Start();
    QTest::mouseClick(window->stopButton, Qt::LeftButton);
    EXPECT_FALSE(window->Reading());
    EXPECT_TRUE(window->openButton->isEnabled());
    EXPECT_FALSE(window->stopButton->isEnabled());
    // What the read's thread handed over before it was given up is dropped.
    QCoreApplication::processEvents();
    // One row is the pasted identifier. Had the big list been taken, there would be up to 12,000.
    EXPECT_EQ(window->Model().rowCount(), 1) << "the read given up is not taken";
    EXPECT_FALSE(window->Runner().Busy()) << "开始 waits for the list";
    EXPECT_EQ(RunFolders(JournalRoot()), runs);

    // The second way to give a read up: the window closes at once instead of refusing or waiting
    // for the list.
    window->OpenList(big);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->Reading());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Model().rowCount(), 1);
    // The pasted list had nothing looked up: closing keeps no run of it either.
    EXPECT_TRUE(RunFolders(JournalRoot()).isEmpty());
}

// A run made for a list and given up (停止, a new list, closing) is removed, never handed over.
TEST_F(ListIn, ARunMadeForAListGivenUpIsRemoved) {
    // The reader is used here without a window. It needs a column chooser to be built, though
    // making a run from a finished list offers no columns.
    ListReader reader([](const PreviewRows&) { return std::optional<int>(1); });
    ReadList list;
    list.identifiers = QStringList{QStringLiteral("013469002773804")};
    bool handed = false;
    reader.MakeRun(JournalRoot(), list,
                   [&](std::unique_ptr<RunJournal>, const QString&) { handed = true; });
    // Still busy on return: the run is made in the background, and the callback comes later,
    // through the events.
    EXPECT_TRUE(reader.Busy());
    reader.Cancel(); // waits for the run to be made
    // A callback already queued would arrive now, so handed is checked after it had its chance.
    QCoreApplication::processEvents();
    EXPECT_FALSE(handed);
    EXPECT_TRUE(RunFolders(JournalRoot()).isEmpty());

    std::unique_ptr<RunJournal> taken;
    // The same reader must work again after a Cancel. This time the callback gets the run and
    // takes over its ownership.
    reader.MakeRun(JournalRoot(), list, [&](std::unique_ptr<RunJournal> run, const QString& error) {
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        taken = std::move(run);
    });
    // WaitFor keeps the events going, without which the finished run would not be handed over.
    ASSERT_TRUE(WaitFor([&] { return !reader.Busy(); }));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Identifiers(), list.identifiers);
    EXPECT_EQ(RunFolders(JournalRoot()).size(), 1);
}

// A long list, a file's or a paste's, enters the table in steps: the window's events go on
// between them, and 开始 waits until the whole list is in.
TEST_F(ListIn, ALongListIsTakenInStepsWhileTheWindowAnswers) {
    constexpr int kRows = 12000;
    const QString text = Lines(kRows);
    // Each pass has a new, empty window, so neither list replaces a loaded one and no question
    // comes up.
    for (const bool pasted : {false, true}) {
        const auto window = MakeWindow();
        int inserts = 0;
        int largest = 0;
        // -1 stands for "the timer did not fire" and fails the check for more than 0 below.
        int seenBetween = -1;
        QObject::connect(&window->Model(), &QAbstractItemModel::rowsInserted, window.get(),
                         [&](const QModelIndex&, int first, int last) {
                             // Both ends are included: rows 0 to 499 would be a step of 500.
                             largest = std::max(largest, last - first + 1);
                             if (inserts++ > 0)
                                 return;
                             // A turn of the window's events after the first step.
                             QTimer::singleShot(0, window.get(), [&] {
                                 seenBetween = window->Model().rowCount();
                                 // The start falls in the middle of the steps. It must neither run
                                 // the part that is already in nor be remembered and begin a run
                                 // at the end.
                                 window->Start();
                             });
                         });
        if (pasted)
            PasteListNow(*window, text);
        else
            OpenListNow(*window, WriteFile(QStringLiteral("long.txt"), text.toUtf8()));
        EXPECT_EQ(window->Model().rowCount(), kRows);
        // The journal must hold the whole list too, not just the rows of some steps.
        EXPECT_EQ(window->Journal()->Identifiers().size(), kRows);
        EXPECT_GT(inserts, 1);
        EXPECT_LT(largest, kRows);
        EXPECT_GT(seenBetween, 0);
        EXPECT_LT(seenBetween, kRows) << "the window's events ran between the steps";
        EXPECT_FALSE(window->Runner().Busy()) << "开始 during the steps waits";
        EXPECT_TRUE(window->startButton->isEnabled());
        // A pasted list has no source; a file's is kept as an absolute path, which does not depend
        // on the current folder.
        EXPECT_EQ(window->Journal()->Source(),
                  pasted ? QString()
                         : QFileInfo(Path(QStringLiteral("long.txt"))).absoluteFilePath());
    }
}

TEST_F(ListIn, ColumnChoiceCancelledKeepsTheListAsItWas) {
    const auto window = MakeWindow();
    PasteListNow(*window, QStringLiteral("013469002773804\n"));
    // An empty optional is the answer of a cancelled dialog.
    window->SetColumnChooser([](const PreviewRows&) { return std::optional<int>(); });
    // The file has two columns, so there is a choice to make. Its 359000000000002 must not get
    // into the table, and the pasted entry must not be lost.
    OpenListNow(*window, WriteFile(QStringLiteral("two.csv"), "a,359000000000002\r\n"));
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              QStringList{QStringLiteral("013469002773804")});
}

TEST_F(ListIn, FileDroppedOnTheWindowBecomesTheList) {
    const auto window = MakeWindow();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(
        WriteFile(QStringLiteral("dropped.txt"), "013469002773804\n359000000000002\n"))});
    // The drag must be accepted on entering, since a real drag that is refused there does not lead
    // to a drop. The events are sent to the window directly, without a mouse.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Accepting the drop just starts the read, so the rows have to be waited for.
    EXPECT_TRUE(WaitFor([&] { return window->Model().rowCount() == 2; }));
}

TEST_F(ListIn, ColumnPastedFromExcelWithCtrlV) {
    const auto window = MakeWindow();
    // Excel puts a column on the clipboard as lines; a stray full-width digit is folded.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("013469002773804\r\n３59000000000002\r\n"));
    window->table->setFocus();
    // The key goes to the table, which is why it gets the focus first. The paste is read in the
    // background like a file.
    QTest::keyClick(window->table, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return !window->Reading(); }));
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              (QStringList{QStringLiteral("013469002773804"), QStringLiteral("359000000000002")}));
}

TEST_F(ListIn, ImeisThatLostTheirLeadingZeroGetItBackWithOneClick) {
    const auto window = MakeWindow();
    // The first and third lines have 14 digits, the second has 15 once its spaces are gone. With a
    // 0 in front, the first ends in the check digit its other digits ask for, 4; the third ends in
    // 5 and does not.
    OpenListNow(*window, WriteFile(QStringLiteral("stock.txt"),
                                   "13469002773804\r\n35 693803 000001 3\r\n13469002773805\r\n"));
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              (QStringList{QStringLiteral("13469002773804"), QStringLiteral("356938030000013"),
                           QStringLiteral("13469002773805")}));
    const QString notes = window->notes->toPlainText();
    EXPECT_TRUE(notes.contains(QStringLiteral("第1行的号码只有14位"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("35 693803 000001 3 读作 356938030000013")))
        << notes.toStdString();
    ASSERT_TRUE(window->zeroButton->isVisible());
    EXPECT_TRUE(window->zeroButton->isEnabled());
    // One, not two: of the two short numbers, just the one that becomes valid with the 0 is
    // offered.
    EXPECT_EQ(window->zeroButton->text(), QStringLiteral("为1个号码补上开头的0(&Z)"));

    QTest::mouseClick(window->zeroButton, Qt::LeftButton);
    // The click reads the changed list in again, so the table is looked at after that.
    ASSERT_TRUE(WaitFor([&] { return !window->Reading(); }));
    // The third entry keeps its 14 digits, since a 0 in front would not make it a valid number.
    EXPECT_EQ(Column(window->Model(), ListModel::kIdentifier),
              (QStringList{QStringLiteral("013469002773804"), QStringLiteral("356938030000013"),
                           QStringLiteral("13469002773805")}));
    EXPECT_EQ(Column(window->Model(), ListModel::kCheckDigit)[0], QStringLiteral("正确"));
    EXPECT_FALSE(window->zeroButton->isVisible());
    EXPECT_TRUE(
        window->notes->toPlainText().contains(QStringLiteral("已为1个只有14位的号码补上开头的0")));
    // The journal has the mended number too; otherwise a run continued from it would look up the
    // old one.
    EXPECT_EQ(window->Journal()->Identifiers()[0], QStringLiteral("013469002773804"));

    MessageBox::setNextAnswer(
        MessageBox::Yes); // a loaded list is replaced only when the user says so
    OpenListNow(*window, WriteFile(QStringLiteral("plain.txt"), "013469002773804\r\n"));
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton) << "it asked";
    EXPECT_FALSE(window->zeroButton->isVisible());
}

// Files the window cannot take say what they are and what to do, in Chinese; none ends it.
TEST_F(ListIn, AFileThatIsNoListSaysWhatItIsAndWhatToDo) {
    const auto never = [](const PreviewRows&) { return std::optional<int>(1); };
    // The first two files begin with the same eight bytes, and the name further on tells them
    // apart: Workbook or EncryptedPackage, two bytes a letter, so 16 and 32 bytes. The lengths are
    // given because a plain string would end at its first zero byte. The third file's literal is
    // in two parts because the b of "broken" would otherwise be read as one more hex digit of
    // \x04.
    const struct {
        const char* name;
        QString file;
        QString says;
    } cases[] = {
        {"an old workbook",
         WriteFile(QStringLiteral("old.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                                  QByteArray(504, '\0') +
                                                  QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16)),
         QStringLiteral("无法读取 old.xls：这是旧版 Excel 表格（.xls）")},
        {"a workbook with a password",
         WriteFile(QStringLiteral("locked.xlsx"),
                   QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                       QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32)),
         QStringLiteral("无法读取 locked.xlsx：这个 Excel 表格设了打开密码")},
        {"a zip that is no workbook",
         WriteFile(QStringLiteral("a.xlsx"), "PK\x03\x04"
                                             "broken"),
         QStringLiteral("无法读取 a.xlsx：不是 Excel 表格")},
    };
    for (const auto& c : cases) {
        // Called without a window, so the message is checked as text and no box needs an answer.
        const ReadList read = ReadListFile(c.file, never);
        // The beginning is compared: it names the file and says what it is. The advice after it
        // may change without breaking the test.
        EXPECT_TRUE(read.error.startsWith(c.says)) << c.name << ": " << read.error.toStdString();
        EXPECT_TRUE(read.identifiers.isEmpty()) << c.name;
    }
}

TEST_F(ListIn, NothingToLookUpIsSaid) {
    const auto window = MakeWindow();
    MessageBox::setNextAnswer(MessageBox::Ok);
    // Both lines are column titles, so no entry is left. That must not pass silently as an empty
    // table.
    OpenListNow(*window, WriteFile(QStringLiteral("headers.txt"), "IMEI\r\n序列号\r\n"));
    EXPECT_EQ(MessageBox::takeNextAnswer(), MessageBox::NoButton) << "no box told it";
    EXPECT_EQ(window->Model().rowCount(), 0);
}

} // namespace
} // namespace xjt::list::test
