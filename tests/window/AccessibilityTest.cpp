#include "MemoEdit.h"
#include "TForm1.h"
#include "WindowSettings.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace xjt {
namespace {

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

} // namespace
} // namespace xjt
