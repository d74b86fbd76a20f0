#include "tests/support/WindowSettings.h"
#include "window/MemoEdit.h"
#include "window/TForm1.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace xjt {
namespace {

struct ControlCase {
    const char* name;
    const char* parent;
    QRect geometry;
    QString text;
};

// Tries the known widget types in turn, since QWidget itself has no text to read. A control of
// another type gives a marker that equals no text in the table.
QString TextOf(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    if (auto* button = qobject_cast<const QPushButton*>(control)) {
        return button->text();
    }
    if (auto* box = qobject_cast<const QGroupBox*>(control)) {
        return box->title();
    }
    return QStringLiteral("<no text>");
}

// Each rectangle is relative to the parent named beside it, as QWidget::geometry gives it: lbl1 at
// x 19 is 19 pixels into GroupBox1.
const ControlCase kControls[] = {
    {"GroupBox1", "Form1", {0, 0, 622, 97}, QStringLiteral("苹果查询")},
    {"lbl1", "GroupBox1", {19, 27, 174, 13}, QStringLiteral("请输入IMEI或序列号(12-15位):")},
    {"lbl2", "GroupBox1", {39, 58, 154, 13}, QStringLiteral("请输入ICCID查询(19-20位):")},
    {"edtIMEI", "GroupBox1", {199, 24, 170, 20}, QStringLiteral("013469002773804")},
    {"btnimei", "GroupBox1", {391, 24, 98, 25}, QStringLiteral("苹果信息查询")},
    {"edticcid", "GroupBox1", {199, 55, 170, 20}, QStringLiteral("898600F7171271417515")},
    {"btniccid", "GroupBox1", {391, 55, 98, 25}, QStringLiteral("ICCID归属查询")},
    {"btn1", "GroupBox1", {495, 24, 98, 25}, QStringLiteral("苹果专业找回")},
    {"btn2", "GroupBox1", {495, 55, 98, 25}, QStringLiteral("自助查询系统")},
};

class FormLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        Form1.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form1));
    }

    // Searches the whole tree below the form, so it also finds controls inside the group box; null
    // if no child has the name.
    QWidget* Control(const char* name) { return Form1.findChild<QWidget*>(QLatin1String(name)); }

    TForm1 Form1{test::kNoQuerySite, test::kNoServiceSite, test::kContacts};
};

TEST_F(FormLayoutTest, WindowHasItsCaptionAndClientSize) {
    EXPECT_EQ(Form1.objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(Form1.windowTitle(),
              QStringLiteral("青石寻机通 V1  苹果手机信息查询,提供专业找回被偷被盗被抢手机服务"));
    EXPECT_EQ(Form1.size(), QSize(622, 367));
}

TEST_F(FormLayoutTest, EveryControlHasItsNameParentPlaceAndText) {
    for (const ControlCase& expected : kControls) {
        SCOPED_TRACE(expected.name);
        QWidget* control = Control(expected.name);
        // Ends the test on a missing control, as the lines below dereference it.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(expected.parent));
        EXPECT_EQ(control->geometry(), expected.geometry);
        EXPECT_EQ(TextOf(control), expected.text);
        EXPECT_TRUE(control->isVisible());
    }
}

TEST_F(FormLayoutTest, MemoFillsTheAreaBelowTheGroupBox) {
    EXPECT_EQ(Form1.Memo1->objectName(), QStringLiteral("Memo1"));
    EXPECT_EQ(Form1.Memo1->parentWidget(), &Form1);
    // 270 is what the group box leaves of the client height: 367 - 97.
    EXPECT_EQ(Form1.Memo1->geometry(), QRect(0, 97, 622, 270));
}

TEST_F(FormLayoutTest, ResizingStretchesGroupBoxAndMemoOnly) {
    Form1.resize(900, 500);
    // Lets pending layout and resize events run before the geometry is read.
    QTest::qWait(0);
    EXPECT_EQ(Form1.GroupBox1->geometry(), QRect(0, 0, 900, 97));
    // The memo takes all the growth in height, 500 - 97 = 403, while the group box keeps its 97.
    EXPECT_EQ(Form1.Memo1->geometry(), QRect(0, 97, 900, 403));
    for (const ControlCase& expected : kControls) {
        if (QLatin1String(expected.parent) == QLatin1String("GroupBox1")) {
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(Control(expected.name)->geometry(), expected.geometry);
        }
    }
}

TEST_F(FormLayoutTest, MemoIsAnEditableWrappingPaneWithAVerticalScrollBar) {
    MemoEdit& memo = *Form1.Memo1;
    EXPECT_FALSE(memo.isReadOnly());
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(memo.tabChangesFocus());
}

TEST_F(FormLayoutTest, PaneAndGroupBoxUseSongTiTwelvePixels) {
    for (QWidget* control : {static_cast<QWidget*>(Form1.Memo1), Control("GroupBox1"),
                             Control("edtIMEI"), Control("lbl1"), Control("btn2")}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(control->font().pixelSize(), 12);
        EXPECT_EQ(control->font().families().value(0), QStringLiteral("宋体"));
    }
}

TEST_F(FormLayoutTest, TabMovesThroughTheControlsInOrder) {
    Form1.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form1));
    // Starting on the memo makes the seven tabs one full round that ends where it began. The memo
    // lets Tab through because tabChangesFocus is set; otherwise the key would type a tab.
    Form1.Memo1->setFocus();
    const char* order[] = {"edtIMEI", "btnimei", "edticcid", "btniccid", "btn1", "btn2", "Memo1"};
    for (const char* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(next));
    }
}

TEST_F(FormLayoutTest, PaneHasFocusAtStart) {
    Form1.activateWindow();
    // Qt reports no focus widget while the application has no active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form1));
    EXPECT_EQ(QApplication::focusWidget(), Form1.Memo1);
}

TEST_F(FormLayoutTest, FirstShowCentresTheWindowOnTheDesktop) {
    const QPoint desktopCentre = Form1.screen()->availableGeometry().center();
    const QPoint windowCentre = Form1.frameGeometry().center();
    // QRect::center rounds to whole pixels, so an odd size can put the centres one pixel apart.
    EXPECT_LE((desktopCentre - windowCentre).manhattanLength(), 1);
}

} // namespace
} // namespace xjt
