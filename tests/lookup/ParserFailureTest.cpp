#include "LookupFixture.h"
#include "lookup/DeviceLookup.h"
#include "lookup/IccidLookup.h"
#include "lookup/LookupContext.h"
#include "text/TextOps.h"
#include "window/MemoEdit.h"
#include "window/ServiceDesk.h"

#include <QString>
#include <QStringView>

#include <new>
#include <stdexcept>

namespace xjt::test {
namespace {

// A page reader that fails the way a reader can: out of memory on a hostile page, or any other
// failure thrown while it reads.
DeviceResult FailingDeviceParse(QStringView) {
    throw std::bad_alloc();
}

// The lookups straight on the real pane, with a page reader that fails once the site has answered.
class ParserFailure : public LookupTest {
protected:
    LookupContext Context(const QString& field) {
        return LookupContext{
            pane, desk, QString::fromStdString(site->BaseUrl()), [field] { return field; }, {}};
    }

    MemoEdit pane;
    ServiceDesk desk{kServiceBase};
};

TEST_F(ParserFailure, DeviceLookupReportsItAsANetworkFailure) {
    StartSite({TokenPage(QStringLiteral("t1")), GbkPage(QStringLiteral("<p>rows</p>"))});
    RunDeviceLookup(Context(QStringLiteral("013469002773804")), FailingDeviceParse);

    EXPECT_EQ(pane.text(),
              JoinLines({QStringLiteral("正在查询苹果信息"),
                         QStringLiteral("网络异常请稍后再试"),
                         {},
                         {},
                         QStringLiteral("系统友情提示：查询结果仅供参考，一切以苹果官网数据为准!"),
                         QStringLiteral("如需帮助可以加入QQ群:507318264，与丢友讨论手机找回话题。"),
                         {},
                         QStringLiteral("查询结束")}));
    EXPECT_EQ(site->Requests().size(), 2u);
}

TEST_F(ParserFailure, IccidLookupReportsItAsANetworkFailure) {
    StartSite({TokenPage(QStringLiteral("t1")), GbkPage(QStringLiteral("<p>rows</p>"))});
    RunIccidLookup(Context(QStringLiteral("898600F7171271417515")), FailingIccidParse);

    EXPECT_EQ(
        pane.text(),
        JoinLines({QStringLiteral("正在查询归属地"),
                   QStringLiteral("网络异常请稍后再试"),
                   {},
                   {},
                   QStringLiteral(
                       "由于现在移动,电信和联通的ICCID编码规则都比较混乱所以本查询结果仅供参考!"),
                   {},
                   QStringLiteral("查询结束")}));
    EXPECT_EQ(site->Requests().size(), 2u);
}

} // namespace
} // namespace xjt::test
