#include "RowFilter.h"

#include "ListModel.h"

namespace xjt::list {

RowFilter::RowFilter(QObject* parent)
    : QSortFilterProxyModel(parent) {
    batch_.setInterval(kBatchGap);
    connect(&batch_, &QTimer::timeout, this, &RowFilter::PlaceChangedRows);
}

void RowFilter::setSourceModel(QAbstractItemModel* model) {
    QSortFilterProxyModel::setSourceModel(model);
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { changed_ = true; });
}

void RowFilter::SetBatched(bool batched) {
    if (batched == batch_.isActive())
        return;
    if (batched) {
        changed_ = false;
        setDynamicSortFilter(false);
        batch_.start();
        return;
    }
    batch_.stop();
    setDynamicSortFilter(true); // sorts and filters once, now
}

void RowFilter::PlaceChangedRows() {
    // Only a sort column or a filter can move or hide a row that changed.
    if (!changed_ || (sortColumn() < 0 && show_ == Show::All))
        return;
    changed_ = false;
    invalidate();
}

void RowFilter::SetShow(Show show) {
    show_ = show;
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
    }
    return true;
}

} // namespace xjt::list
