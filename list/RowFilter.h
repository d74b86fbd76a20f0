#pragma once

#include <QSortFilterProxyModel>

namespace xjt::list {

// What the table shows: 全部, 失败 or 有记录; sorted by the column the user clicks.
class RowFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum class Show { All, Failed, WithRows };

    explicit RowFilter(QObject* parent = nullptr);
    void SetShow(Show show);
    Show Shown() const { return show_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    Show show_ = Show::All;
};

} // namespace xjt::list
