// What a record says at a glance: every way a lookup ends, and each of the site's notices, its
// own kind, short word and code.
#include "batch/BatchRecord.h"

#include <gtest/gtest.h>

#include <set>

namespace xjt::batch::test {
namespace {

// One way a lookup can end, with what must be said of it. An empty outcome stands for an
// identifier that was not looked up, and the notice decides the kind when the outcome is Notice.
struct KindCase {
    std::optional<LookupOutcome> outcome;
    const char16_t* notice;
    RecordKind kind;
    const char16_t* words;
    const char* code;
    // Not the same as having no rows: an invalid number or a replaced board is an answer, while
    // the maintenance notice counts as a failure although the site did reply.
    bool failure;
};

TEST(RecordKinds, EachOutcomeAndNoticeHasItsOwnWordAndCode) {
    const KindCase cases[] = {
        {LookupOutcome::Rows, u"", RecordKind::Rows, u"查到记录", "rows", false},
        {LookupOutcome::Notice,
         u"很抱歉，手机已被拿到售后维修并更换主板，建议查询维修更换主板的具体情况。",
         RecordKind::Replaced, u"已换主板", "replaced", false},
        {LookupOutcome::Notice, u"您的设备还未激活，建议去苹果官网继续查询核实情况！",
         RecordKind::NotActivated, u"未激活", "not-activated", false},
        {LookupOutcome::Notice, u"此序列号或IMEI无效，建议去苹果官网继续查询核实情况！",
         RecordKind::Invalid, u"无效", "invalid", false},
        {LookupOutcome::Notice,
         u"很抱歉，苹果官网查询系统维护中，苹果系统维修时间为星期日的下午15:00到晚间20:00。",
         RecordKind::Maintenance, u"维护中", "maintenance", true},
        {LookupOutcome::NetworkFailure, u"", RecordKind::NetworkFailure, u"网络异常",
         "network-failure", true},
        {LookupOutcome::NoToken, u"", RecordKind::NoToken, u"无令牌", "no-token", true},
        {LookupOutcome::NoRows, u"", RecordKind::Unrecognised, u"无法识别", "unrecognised", true},
        {std::nullopt, u"", RecordKind::Skipped, u"未查询", "skipped", false},
    };
    // The sets catch what the case-by-case comparison cannot: two kinds sharing a word or a code.
    // Nine cases must leave nine entries in each; one shared word would leave eight.
    std::set<QString> words;
    std::set<QString> codes;
    for (const KindCase& c : cases) {
        BatchRecord record;
        record.outcome = c.outcome;
        record.notice = QString::fromUtf16(c.notice);
        const RecordKind kind = KindOf(record);
        EXPECT_EQ(kind, c.kind) << record.notice.toStdString();
        EXPECT_EQ(KindWords(kind), QString::fromUtf16(c.words));
        EXPECT_EQ(KindCode(kind), QLatin1String(c.code));
        EXPECT_EQ(IsFailureKind(kind), c.failure);
        // Answered and IsFailureKind are separate functions, so they are compared on the same
        // record to keep them exact opposites, also for a skipped identifier, which counts as
        // answered.
        EXPECT_EQ(Answered(record), !c.failure) << "one definition of failed";
        words.insert(KindWords(kind));
        codes.insert(KindCode(kind));
    }
    EXPECT_EQ(words.size(), std::size(cases));
    EXPECT_EQ(codes.size(), std::size(cases));
}

} // namespace
} // namespace xjt::batch::test
