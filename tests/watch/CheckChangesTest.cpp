// Changes between two checks, in plain code: what counts, what is said.
#include "watch/CheckChanges.h"

#include <gtest/gtest.h>

namespace xjt::watch::test {
namespace {

using batch::BatchRecord;

// A lookup that ended with device or card rows. The list is taken by value and moved in, so a test
// can write the label and value pairs in place.
BatchRecord Rows(std::vector<batch::Row> rows) {
    BatchRecord record;
    record.identifier = QStringLiteral("013469002773804");
    record.outcome = LookupOutcome::Rows;
    record.rows = std::move(rows);
    return record;
}

// A lookup that ended without rows. The notice matters for the Notice outcome, where its wording
// decides whether the check counts as a success.
BatchRecord Ended(LookupOutcome outcome, const QString& notice = {}) {
    BatchRecord record;
    record.outcome = outcome;
    record.notice = notice;
    return record;
}

// Both texts arrive under the same Notice outcome. This one means the site gave no answer about
// the device and counts as a failure; kReplaced is an answer and counts as a success.
const QString kMaintenance = QStringLiteral(
    "很抱歉，苹果官网查询系统维护中，苹果系统维修时间为星期日的下午15:00到晚间20:00。");
const QString kReplaced =
    QStringLiteral("很抱歉，手机已被拿到售后维修并更换主板，建议查询维修更换主板的具体情况。");

TEST(CheckChanges, TheIssuesEventWordForWord) {
    const auto before = Rows(
        {{"设备型号", "iPhone 6s"}, {"ICCID", "898600F7171271417515"}, {"激活时间", "2016-03-12"}});
    const auto after = Rows(
        {{"设备型号", "iPhone 6s"}, {"ICCID", "8986011700000000001"}, {"激活时间", "2027-01-04"}});
    const auto changes = FindChanges(before, after);
    // Three rows go in and two changes come out, because the model is the same on both sides.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(EventText("013469002773804", "我的iPhone", changes, {}),
              u"013469002773804（我的iPhone）有新动态：ICCID 898600F7171271417515 → "
              u"8986011700000000001；激活时间 2016-03-12 → 2027-01-04");
    EXPECT_EQ(NewIccids(changes), QStringList{"8986011700000000001"});
    BatchRecord card = Rows({{"ICCID号码", "8986011700000000001"},
                             {"运营商", "中国联通"},
                             {"卡类型", "WCDMA卡"},
                             {"归属省份", "北京市"},
                             {"归属城市", "北京市(010)"}});
    // Of the card's five rows, the sentence takes the carrier, province and city; the card type is
    // left out.
    EXPECT_EQ(
        EventText("013469002773804", {}, changes, {CardOriginFrom("8986011700000000001", card)}),
        u"013469002773804有新动态：ICCID 898600F7171271417515 → 8986011700000000001；激活时间 "
        u"2016-03-12 → 2027-01-04；新卡 8986011700000000001：中国联通，北京市，北京市(010)");
}

TEST(CheckChanges, RowsThatAppearOrVanishAndOutcomesThatChange) {
    const auto before = Rows({{"设备型号", "iPhone"}, {"FaceTime", "138****0000"}});
    const auto after = Rows({{"设备型号", "iPhone"}, {"ICCID", "8986011700000000002"}});
    const auto changes = FindChanges(before, after);
    ASSERT_EQ(changes.size(), 2u);
    // The row that is new in the later check comes first and the one that is gone follows, and
    // EventText keeps that order.
    EXPECT_EQ(changes[0].kind, Change::Kind::Appeared);
    EXPECT_EQ(changes[1].kind, Change::Kind::Vanished);
    EXPECT_EQ(EventText("X", {}, changes, {}),
              u"X有新动态：新增ICCID 8986011700000000002；FaceTime 138****0000 不再显示");
    EXPECT_EQ(NewIccids(changes), QStringList{"8986011700000000002"});

    // When rows give way to a notice, the result is one Outcome change and not a Vanished entry
    // for each lost row.
    const auto swapped = FindChanges(after, Ended(LookupOutcome::Notice, kReplaced));
    ASSERT_EQ(swapped.size(), 1u);
    EXPECT_EQ(swapped[0].kind, Change::Kind::Outcome);
    EXPECT_EQ(EventText("X", {}, swapped, {}),
              QStringLiteral("X有新动态：查询结果 设备信息 → ") + kReplaced);
    EXPECT_TRUE(FindChanges(Ended(LookupOutcome::Notice, kReplaced),
                            Ended(LookupOutcome::Notice, kReplaced))
                    .empty());
    EXPECT_TRUE(FindChanges(after, after).empty());
}

TEST(CheckChanges, FailuresAreNeverAChange) {
    const auto rows = Rows({{"ICCID", "1"}});
    // Each failure is tried as the later and as the earlier record. If either direction gave a
    // change, one network error would raise two false alerts, one when it came and one when it
    // passed.
    for (const BatchRecord& failed :
         {Ended(LookupOutcome::NetworkFailure), Ended(LookupOutcome::NoToken),
          Ended(LookupOutcome::NoRows), Ended(LookupOutcome::Abandoned),
          Ended(LookupOutcome::Notice, kMaintenance)}) {
        EXPECT_FALSE(Succeeded(failed));
        EXPECT_TRUE(FindChanges(rows, failed).empty());
        EXPECT_TRUE(FindChanges(failed, rows).empty());
    }
    EXPECT_TRUE(Succeeded(Ended(LookupOutcome::Notice, kReplaced)));
}

TEST(CheckChanges, TheFirstCheckAgainstTheIccidTheUserKnew) {
    const auto first = Rows({{"ICCID", "8986011700000000001"}});
    // The known ICCID stands in for an earlier check: a different number in the first check is one
    // change, the same number is none, and an empty one gives nothing to compare.
    const auto changes = FindChangesFromKnownIccid("898600F7171271417515", first);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(NewIccids(changes), QStringList{"8986011700000000001"});
    EXPECT_TRUE(FindChangesFromKnownIccid("8986011700000000001", first).empty());
    EXPECT_TRUE(FindChangesFromKnownIccid({}, first).empty());
}

} // namespace
} // namespace xjt::watch::test
