#include "tests/support/WindowSettings.h"
#include "window/MemoEdit.h"
#include "window/TForm1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace xjt {
namespace {

QString DeviceHint(int length) {
    return QStringLiteral("当前字符长度为:%1  (电信14位/正常15位)").arg(length);
}

// One space follows the number here, two in the device hint.
QString IccidHint(int length) {
    return QStringLiteral("当前字符长度为:%1 (正常19/20位)").arg(length);
}

class LengthHintTest : public testing::Test {
protected:
    void SetUp() override {
        Form1.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form1));
    }

    static void TypeAtEnd(QLineEdit* field, const QString& keys) {
        field->setFocus();
        // Drops any selection, so that the keys add to the text and do not replace it.
        field->end(false);
        QTest::keyClicks(field, keys);
    }

    // Removes everything in one edit, so the hint goes straight to 0.
    static void Empty(QLineEdit* field) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }

    QString Pane() const { return Form1.Memo1->text(); }

    TForm1 Form1{test::kNoQuerySite, test::kNoServiceSite, test::kContacts};
};

TEST_F(LengthHintTest, NoHintBeforeTheFirstEdit) {
    EXPECT_TRUE(Pane().startsWith(QStringLiteral("青石寻机通")));
}

TEST_F(LengthHintTest, SixteenthDeviceCharacterShowsSixteen) {
    TypeAtEnd(Form1.edtIMEI, QStringLiteral("5"));
    EXPECT_EQ(Pane(), DeviceHint(16));
    // A length outside the hinted range does not disable the lookup.
    EXPECT_TRUE(Form1.btnimei->isEnabled());
}

TEST_F(LengthHintTest, EmptyingEitherFieldShowsZero) {
    Empty(Form1.edtIMEI);
    EXPECT_EQ(Pane(), DeviceHint(0));
    Empty(Form1.edticcid);
    EXPECT_EQ(Pane(), IccidHint(0));
}

TEST_F(LengthHintTest, EveryKeystrokeReplacesThePaneWithTheNewCount) {
    Empty(Form1.edticcid);
    const QString typed = QStringLiteral("89860117");
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(Form1.edticcid, typed[i].toLatin1());
        EXPECT_EQ(Pane(), IccidHint(i + 1));
    }
    QTest::keyClick(Form1.edticcid, Qt::Key_Backspace);
    // Eight digits typed and one removed leave 7.
    EXPECT_EQ(Pane(), IccidHint(int(typed.size()) - 1));
}

TEST_F(LengthHintTest, HintsCountUtf16CodeUnits) {
    Empty(Form1.edtIMEI);
    // Two characters plus a surrogate pair make 2 + 2 = 4, though a reader sees three.
    Form1.edtIMEI->insert(QStringLiteral("序列\U0001F4F1"));
    EXPECT_EQ(Pane(), DeviceHint(4));
}

TEST_F(LengthHintTest, EachFieldShowsOnlyItsOwnHint) {
    TypeAtEnd(Form1.edticcid, QStringLiteral("0"));
    EXPECT_EQ(Pane(), IccidHint(21));
    EXPECT_EQ(Form1.edtIMEI->text(), QStringLiteral("013469002773804"));
    TypeAtEnd(Form1.edtIMEI, QStringLiteral("0"));
    EXPECT_EQ(Pane(), DeviceHint(16));
    EXPECT_EQ(Form1.edticcid->text(), QStringLiteral("898600F71712714175150"));
}

TEST_F(LengthHintTest, AnEditWipesWhatThePaneHeld) {
    Form1.Memo1->setText(QStringLiteral("正在查询苹果信息\r\n\r\n型号:iPhone\r\n查询结束\r\n"));
    TypeAtEnd(Form1.edtIMEI, QStringLiteral("1"));
    EXPECT_EQ(Pane(), DeviceHint(16));
}

} // namespace
} // namespace xjt
