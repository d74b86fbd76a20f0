#pragma once

#include "batch/BatchRecord.h"

#include <QSortFilterProxyModel>

namespace xjt::list {

// What the table shows: 全部, 待查, 失败 (any failed lookup), 有记录, or the rows of one kind
// (查到记录, 无效, 维护中, …); sorted by the column the user clicks.
class RowFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum class Show { All, Failed, WithRows, Waiting, Kind };

    explicit RowFilter(QObject* parent = nullptr);
    // `kind` counts for Show::Kind only.
    void SetShow(Show show, batch::RecordKind kind = batch::RecordKind::Rows);
    Show Shown() const { return show_; }
    batch::RecordKind ShownKind() const { return kind_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    Show show_ = Show::All;
    batch::RecordKind kind_ = batch::RecordKind::Rows;
};

} // namespace xjt::list
