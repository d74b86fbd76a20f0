#include "tests/support/ModalBoxes.h"
#include "window/MessageBox.h"

#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

namespace xjt {
namespace {

using namespace std::chrono_literals;

// Two boxes in turn from the same place: the second one lives where the first one did.
void TwoBoxesInTurn() {
    test::AnswerMessageBox answer([](test::ShownBox& box) { box.click(QMessageBox::Ok); });
    MessageBox::critical(QStringLiteral("系统提示"), QStringLiteral("第一个"));
    MessageBox::critical(QStringLiteral("系统提示"), QStringLiteral("第二个"));
}

TEST(AnswerMessageBoxTest, ASecondBoxFailsTheTestAtOnce) {
    // Were the second box left unanswered, this would close it, so that the test ends.
    QTimer lastResort;
    lastResort.setSingleShot(true);
    QObject::connect(&lastResort, &QTimer::timeout, [] {
        if (const auto box = test::FindShownBox())
            box->cancel();
    });
    lastResort.start(5s);

    EXPECT_NONFATAL_FAILURE(TwoBoxesInTurn(), "a second message box showed: 系统提示 / 第二个");
    EXPECT_TRUE(lastResort.isActive()) << "the second box was left open";
}

} // namespace
} // namespace xjt
