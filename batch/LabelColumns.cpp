/*
 * Collects distinct row labels: the set finds known ones, the list keeps their order.
 */
#include "LabelColumns.h"

namespace xjt::batch {

// known_ is filled from labels_, as the parameter is already moved from; labels_ must stay
// declared first.
LabelColumns::LabelColumns(QStringList labels)
    : labels_(std::move(labels))
    , known_(labels_.begin(), labels_.end()) {}

bool LabelColumns::Add(const std::vector<Row>& rows) {
    const qsizetype before = labels_.size();
    for (const auto& [label, value] : rows) {
        if (!known_.contains(label)) {
            known_.insert(label);
            labels_ << label;
        }
    }
    return labels_.size() > before;
}

} // namespace xjt::batch
