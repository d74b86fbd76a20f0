#pragma once

#include <QSortFilterProxyModel>
#include <QTimer>

#include <chrono>

namespace xjt::list {

// What the table shows: 全部, 失败 or 有记录; sorted by the column the user clicks. During a run
// the rows are sorted and filtered again at most once a second (Batched), not at each row's
// change: with a sort column and a screen reader that follows the table, sorting 2000 rows anew
// for every finished lookup would hold the window for minutes.
class RowFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum class Show { All, Failed, WithRows };
    static constexpr std::chrono::milliseconds kBatchGap{1000};

    explicit RowFilter(QObject* parent = nullptr);
    void SetShow(Show show);
    Show Shown() const { return show_; }
    // On during a run: changed rows are sorted and filtered together, every kBatchGap; off, at
    // once (the rows changed meanwhile are placed as they are).
    void SetBatched(bool batched);
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void PlaceChangedRows();

    Show show_ = Show::All;
    QTimer batch_;
    bool changed_ = false;
};

} // namespace xjt::list
