// Every control is named for a screen reader and reachable by the keyboard: mnemonics, the Tab
// order, Return starts the run.
#include "ListFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace xjt::list::test {
namespace {

using ListKeyboard = ListTest;

// findChildren goes down through nested containers too, so a control added anywhere in the window
// is held to these rules without being listed here.
TEST_F(ListKeyboard, EveryControlHasANameAndEveryButtonAMnemonic) {
    const auto window = MakeWindow();
    // Every control the user reaches, and the progress the user reads.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // A progress bar takes no focus by default, so without the second condition it would be
        // skipped along with the plain labels and containers.
        if (widget->focusPolicy() == Qt::NoFocus && !qobject_cast<QProgressBar*>(widget))
            continue;
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
            qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QTableView*>(widget) ||
            qobject_cast<QProgressBar*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
            EXPECT_FALSE(widget->accessibleName().isEmpty())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
    }
    for (QPushButton* button : window->findChildren<QPushButton*>())
        EXPECT_TRUE(button->text().contains(u'&')) << button->text().toStdString();
    // A label's mnemonic moves the focus to its buddy. Without a buddy Qt makes no shortcut and
    // shows the & as text.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().contains(u'&')) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    }
}

TEST_F(ListKeyboard, TabGoesThroughTheControlsInOrder) {
    const auto window = MakeWindow();
    PasteListNow(*window, QStringLiteral("013469002773804\n"));
    window->openButton->setFocus();
    QStringList order;
    QWidget* widget = window->openButton;
    // Follows the focus chain instead of pressing Tab, so only the focus policy decides: a
    // disabled control still counts here, though a real Tab would pass it by. The walk takes at
    // most 12 names, the open button's first. Nine are compared in order, which leaves three
    // places for the row filter and the table.
    for (int i = 0; i < 12; ++i) {
        order << widget->accessibleName();
        widget = widget->nextInFocusChain();
        // The chain is a ring, so the walk must also halt at the open button, whatever its focus
        // policy.
        while (widget != window->openButton && widget->focusPolicy() == Qt::NoFocus)
            widget = widget->nextInFocusChain();
        if (widget == window->openButton)
            break;
    }
    const QStringList expected{
        QStringLiteral("打开清单"),          QStringLiteral("最近的查询"),
        QStringLiteral("开始查询"),          QStringLiteral("暂停查询"),
        QStringLiteral("继续查询"),          QStringLiteral("停止查询"),
        QStringLiteral("重新查询失败的"),    QStringLiteral("导出 Excel 表格"),
        QStringLiteral("两次查询之间的间隔")};
    EXPECT_EQ(order.mid(0, expected.size()), expected);
    EXPECT_TRUE(order.contains(QStringLiteral("显示哪些行")));
    EXPECT_TRUE(order.contains(QStringLiteral("号码清单")));
}

TEST_F(ListKeyboard, TabLeavesTheTableAndTheArrowsMoveInsideIt) {
    const auto window = MakeWindow();
    PasteListNow(*window, QStringLiteral("013469002773804\nF2LQ8XJKGRY6\n359000000000002\n"));
    window->show();
    // Only an active window has a focus widget, so hasFocus() and QApplication::focusWidget() mean
    // nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->table->setFocus();
    // The index comes from the filter, the model the table shows. From row 0, column 0, Down leads
    // to (1, 0) and Right to (1, 1).
    window->table->setCurrentIndex(window->Filter().index(0, 0));
    QTest::keyClick(window->table, Qt::Key_Down);
    EXPECT_EQ(window->table->currentIndex().row(), 1);
    QTest::keyClick(window->table, Qt::Key_Right);
    EXPECT_EQ(window->table->currentIndex().column(), 1);
    EXPECT_TRUE(window->table->hasFocus()) << "the arrows stay inside the table";

    QTest::keyClick(window->table, Qt::Key_Tab);
    EXPECT_FALSE(window->table->hasFocus()) << "Tab goes on to the next control";
    EXPECT_EQ(window->table->currentIndex().row(), 1) << "and leaves the current cell as it was";
    // Sent to whichever control Tab reached, so the test need not know which one follows the
    // table.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(window->table->hasFocus());
}

TEST_F(ListKeyboard, ReturnStartsAndAltSStartsToo) {
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_S, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        // Each key gets a fresh site and window, so the second pass cannot succeed on the first
        // one's finished run.
        site = std::make_unique<TestSite>();
        const auto window = MakeWindow();
        PasteListNow(*window, QStringLiteral("013469002773804\n"));
        // The spy must be listening before the key is pressed, or an early end of the run would be
        // missed.
        QSignalSpy ended(&window->Runner(), &ListRunner::Ended);
        window->table->setFocus();
        QTest::keyClick(window->table, key, modifiers);
        EXPECT_TRUE(WaitFor([&] { return !ended.isEmpty(); })) << key;
        EXPECT_EQ(window->Model().DoneCount(), 1) << key;
    }
}

} // namespace
} // namespace xjt::list::test
