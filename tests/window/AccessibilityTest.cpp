#include "tests/support/WindowSettings.h"
#include "window/MemoEdit.h"
#include "window/TForm1.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace xjt {
namespace {

// Gives a text that matches no expected name when Qt has no interface for the widget, so the
// comparison fails with a readable value and no null is dereferenced.
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

TEST(AccessibilityTest, EveryControlIsAnnouncedByItsOwnName) {
    TForm1 Form1(test::kNoQuerySite, test::kNoServiceSite, test::kContacts);
    Form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form1));

    const std::pair<QWidget*, QString> expected[] = {
        {Form1.edtIMEI, QStringLiteral("请输入IMEI或序列号(12-15位):")},
        {Form1.edticcid, QStringLiteral("请输入ICCID查询(19-20位):")},
        {Form1.Memo1, QStringLiteral("查询结果")},
        {Form1.btnimei, QStringLiteral("苹果信息查询")},
        {Form1.btniccid, QStringLiteral("ICCID归属查询")},
        {Form1.btn1, QStringLiteral("苹果专业找回")},
        {Form1.btn2, QStringLiteral("自助查询系统")},
    };
    for (const auto& [widget, name] : expected)
        EXPECT_EQ(AccessibleName(widget), name) << widget->objectName().toStdString();
    // The fields take their names from the labels that are their buddies.
    EXPECT_EQ(Form1.lbl1->buddy(), Form1.edtIMEI);
    EXPECT_EQ(Form1.lbl2->buddy(), Form1.edticcid);
}

TEST(AccessibilityTest, TheWindowIsAnnouncedAsAWindowByItsCaption) {
    TForm1 Form1(test::kNoQuerySite, test::kNoServiceSite, test::kContacts);
    Form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form1));

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&Form1);
    // The later checks dereference this pointer, so the test has to stop here on null.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Window);
    EXPECT_EQ(face->text(QAccessible::Name), Form1.windowTitle());
    // Still the whole window to a screen reader: its controls are its children.
    EXPECT_GE(face->indexOfChild(QAccessible::queryAccessibleInterface(Form1.GroupBox1)), 0);
    // indexOfChild gives -1 for anything but a direct child, so 0 or more proves the link.
    EXPECT_GE(face->indexOfChild(QAccessible::queryAccessibleInterface(Form1.Memo1)), 0);
}

} // namespace
} // namespace xjt
