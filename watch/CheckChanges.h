#pragma once

#include "batch/BatchRecord.h"

#include <QString>

#include <vector>

namespace xjt::watch {

// Whether a check counts: the site answered with rows or a notice. A failed request, a page
// without a token or rows, an abandoned lookup and the site's maintenance notice are failures,
// kept as such, asked again later and never compared.
bool Succeeded(const batch::BatchRecord& record);

// What differs between two successful checks of a device.
struct Change {
    enum class Kind {
        Changed,  // a row's value
        Appeared, // a row the earlier check did not have
        Vanished, // a row the later check does not have
        Outcome,  // rows became a notice, a notice rows, or one notice another
    };
    Kind kind = Kind::Changed;
    QString label; // the row's label; for Outcome, 查询结果
    QString before;
    QString after;
};

// The changes from `before` to `after`, rows in the later check's order, then vanished ones;
// none when either did not succeed. `knownIccid`, the ICCID the user knew the device by, stands
// in for the first check's missing predecessor: its ICCID row is compared with it.
std::vector<Change> FindChanges(const batch::BatchRecord& before, const batch::BatchRecord& after);
std::vector<Change> FindChangesFromKnownIccid(const QString& knownIccid,
                                              const batch::BatchRecord& first);

// The ICCIDs the later check shows that were not there before (rows whose label holds "ICCID").
QStringList NewIccids(const std::vector<Change>& changes);

// Where a SIM card is from, read from an ICCID lookup's rows: operator, province, city.
struct CardOrigin {
    QString iccid;
    QString operatorName;
    QString province;
    QString city;
};
CardOrigin CardOriginFrom(const QString& iccid, const batch::BatchRecord& iccidLookup);

// The event as the user reads it: 013469002773804（我的iPhone）有新动态：ICCID 898600F7171271417515
// → 8986011700000000001；激活时间 2016-03-12 → 2027-01-04, then each new card's origin.
QString EventText(const QString& identifier, const QString& name,
                  const std::vector<Change>& changes, const std::vector<CardOrigin>& cards);

} // namespace xjt::watch
