#pragma once

#include "batch/BatchRecord.h"
#include "batch/LabelColumns.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace xjt::list {

// Where one row of the list stands.
enum class RowState {
    Waiting,  // 待查: not asked yet, or its lookup was abandoned
    InFlight, // its lookup runs now
    Done,     // its record is in
};

// One identifier of the list and, once looked up, its record. The run's journal keeps the record
// whole, and the export reads it from there; a row keeps only what the table shows, its label
// values in one string within ListModel's bounds, so that 20,000 rows stay small in memory
// whatever pages they came from.
struct ListRow {
    QString identifier;
    batch::IdentifierKind kind = batch::IdentifierKind::Device;
    batch::CheckDigit checkDigit = batch::CheckDigit::NotImei;
    RowState state = RowState::Waiting;
    batch::BatchRecord record; // when Done: without its rows and pane lines
    QString labelValues;       // each label's value in the order of Labels(), separated by kCellEnd
};

// The list as a table: 号码, 类型, IMEI校验位, 状态, 付费查询页, then one column per row label in
// the order the labels first came. One row per identifier, in the list's order.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kIdentifier, kKind, kCheckDigit, kStatus, kOfferPage, kFirstLabel };
    // The row's RowState, whether a Done row's site answered (rows or a notice) or gave rows, and
    // a Done row's batch::RecordKind (-1 for a row not done).
    enum Role { kStateRole = Qt::UserRole, kAnsweredRole, kHasRowsRole, kKindRole };

    // What a row keeps of a record, far above a real page's few dozen short values, so that a
    // huge page costs a row no more than a few KiB: a cell's value at most kCellUnits code units,
    // the row's values kRowUnits in all (and a notice as much), each cut marked.
    static constexpr qsizetype kCellUnits = 256;
    static constexpr qsizetype kRowUnits = 1024;
    static constexpr QStringView kCellMark = u"……(过长,全文见导出的表)";
    static constexpr QStringView kRowMark = u"……(内容过多,其余各列见导出的表)";

    explicit ListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // A new list, every row waiting.
    void SetIdentifiers(const QStringList& identifiers);
    // The identifiers not in the list yet, waiting at its end; how many were added.
    int Append(const QStringList& identifiers);
    // Room for `rows` rows in all, so that a list appended in steps is not moved at each one.
    void Reserve(int rows);
    // A restored record: the row of its identifier done with it.
    void Restore(const batch::BatchRecord& record);

    const ListRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    std::optional<int> FirstWaiting() const;
    void SetInFlight(int row);
    void SetWaiting(int row);
    void SetDone(int row, batch::BatchRecord record);
    // Every failed row waiting again; how many.
    int ResetFailed();

    QStringList Identifiers() const;
    int DoneCount() const { return done_; }
    int FailedCount() const { return failed_; }
    int KindCount(batch::RecordKind kind) const {
        return kindCount_[static_cast<std::size_t>(kind)];
    }
    const batch::KindCounts& KindCounts() const { return kindCount_; }
    const QStringList& Labels() const { return labels_.Labels(); }

    // The table's background, which the 状态 column's coloured words must read on.
    void SetBackground(const QColor& background) { background_ = background; }

    // The short words of the 状态 column for a row, and the full sentence of a done one.
    static QString StatusWords(const ListRow& row);
    static QString StatusSentence(const ListRow& row);

private:
    QString LabelValue(const ListRow& row, int label) const;
    void Count(const ListRow& row, int sign);
    void RowChanged(int row);

    std::vector<ListRow> rows_;
    QHash<QString, int> rowOf_;
    batch::LabelColumns labels_;
    int done_ = 0;
    int failed_ = 0;
    batch::KindCounts kindCount_{};
    QColor background_ = Qt::white;
    // No row before it waits: a run of 20,000 rows finds its next one without a scan.
    mutable std::size_t firstWaiting_ = 0;
};

} // namespace xjt::list
