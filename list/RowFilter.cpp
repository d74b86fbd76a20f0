#include "RowFilter.h"

#include "ListModel.h"

namespace xjt::list {

RowFilter::RowFilter(QObject* parent)
    : QSortFilterProxyModel(parent) {}

void RowFilter::SetShow(Show show, batch::RecordKind kind) {
    show_ = show;
    kind_ = kind;
    invalidateFilter();
}

bool RowFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const bool done = index.data(ListModel::kStateRole).toInt() == static_cast<int>(RowState::Done);
    switch (show_) {
    case Show::All:
        return true;
    case Show::Failed:
        return done && !index.data(ListModel::kAnsweredRole).toBool();
    case Show::WithRows:
        return index.data(ListModel::kHasRowsRole).toBool();
    case Show::Waiting:
        return !done;
    case Show::Kind:
        return index.data(ListModel::kKindRole).toInt() == static_cast<int>(kind_);
    }
    return true;
}

} // namespace xjt::list
