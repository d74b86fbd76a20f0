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
    if (show_ == Show::All)
        return true; // asked for every row of a paste of 100,000: nothing to look at
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (show_ == Show::WithRows)
        return index.data(ListModel::kHasRowsRole).toBool();
    const bool done = index.data(ListModel::kStateRole).toInt() == static_cast<int>(RowState::Done);
    return done && !index.data(ListModel::kAnsweredRole).toBool();
}

} // namespace xjt::list
