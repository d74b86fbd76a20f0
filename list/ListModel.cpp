#include "ListModel.h"

#include "OutcomeMarks.h"

#include "lookup/PaneCut.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QSet>
#include <QStyle>

#include <algorithm>

namespace xjt::list {

using namespace batch;

namespace {

// Ends a label's value in ListRow::labelValues: the unit separator, which no page text holds.
constexpr QChar kCellEnd(0x1F);

ListRow WaitingRow(const QString& identifier) {
    ListRow row;
    row.identifier = identifier;
    row.kind = GuessKind(identifier);
    row.checkDigit =
        row.kind == IdentifierKind::Device ? ImeiCheckDigit(identifier) : CheckDigit::NotImei;
    return row;
}

// The values of `rows` under `labels`, as ListRow::labelValues holds them; a label the record has
// twice gets both values, one a line, as in the tables. What a row keeps is bounded whatever the
// page: each cell at ListModel::kCellUnits, and the row at ListModel::kRowUnits, where the first
// cell past the bound says so and the rest stay empty; the cuts are marked.
QString KeptValues(const std::vector<batch::Row>& rows, const QStringList& labels) {
    QStringList cells(labels.size());
    for (const auto& [label, value] : rows) {
        QString& cell = cells[labels.indexOf(label)];
        cell = cell.isEmpty() ? value : cell + u'\n' + value;
    }
    qsizetype kept = 0;
    bool full = false;
    for (QString& cell : cells) {
        if (full) {
            cell.clear();
            continue;
        }
        cell = CutToUnits(cell, ListModel::kCellUnits, ListModel::kCellMark);
        full = kept + cell.size() > ListModel::kRowUnits;
        if (full)
            cell = ListModel::kRowMark.toString();
        kept += cell.size();
    }
    while (!cells.isEmpty() && cells.back().isEmpty())
        cells.removeLast();
    QString joined = cells.join(kCellEnd);
    joined.squeeze();
    return joined;
}

// A kind's colour as text: lighter on a dark background, darker on a light one.
QBrush ReadableOn(const QColor& colour, const QColor& background) {
    if (background.lightness() >= 128)
        return colour.darker(125);
    // A dark colour (the palette's link blue) is lifted to a light one of its hue.
    return colour.lightness() < 96 ? QColor::fromHsl(colour.hslHue(), colour.hslSaturation(), 170)
                                   : colour.lighter(150);
}

bool Failed(const ListRow& row) {
    return row.state == RowState::Done && !Answered(row.record);
}

} // namespace

ListModel::ListModel(QObject* parent)
    : QAbstractTableModel(parent) {}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFirstLabel + static_cast<int>(labels_.Labels().size());
}

QString ListModel::StatusWords(const ListRow& row) {
    switch (row.state) {
    case RowState::Waiting:
        return QStringLiteral("待查");
    case RowState::InFlight:
        return QStringLiteral("正在查询…");
    case RowState::Done:
        break;
    }
    return KindWords(KindOf(row.record));
}

QString ListModel::StatusSentence(const ListRow& row) {
    if (row.state != RowState::Done)
        return StatusWords(row);
    return OutcomeWords(row.record);
}

QString ListModel::LabelValue(const ListRow& row, int label) const {
    return row.labelValues.section(kCellEnd, label, label);
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ListRow& row = Row(index.row());
    switch (role) {
    case kStateRole:
        return static_cast<int>(row.state);
    case kAnsweredRole:
        return row.state == RowState::Done && Answered(row.record);
    case kHasRowsRole:
        return row.state == RowState::Done && row.record.outcome == LookupOutcome::Rows;
    case kKindRole:
        return row.state == RowState::Done ? static_cast<int>(KindOf(row.record)) : -1;
    case Qt::ToolTipRole:
        if (index.column() == kStatus)
            return StatusSentence(row);
        [[fallthrough]];
    case Qt::DisplayRole:
        switch (index.column()) {
        case kIdentifier:
            return row.identifier;
        case kKind:
            return KindLabel(row.kind);
        case kCheckDigit:
            return CheckDigitWords(row.checkDigit);
        case kStatus:
            return StatusWords(row);
        case kOfferPage:
            return row.record.offerUrl;
        default:
            return LabelValue(row, index.column() - kFirstLabel);
        }
    case Qt::DecorationRole:
        if (index.column() != kStatus || row.state != RowState::Done)
            return {};
        return MarkOf(KindOf(row.record));
    case Qt::ForegroundRole:
        if (index.column() == kOfferPage)
            return ReadableOn(QApplication::palette().link().color(), background_);
        if (index.column() == kStatus && row.state == RowState::Done)
            return ReadableOn(ColourOf(KindOf(row.record)), background_);
        return {};
    case Qt::FontRole:
        if (index.column() == kOfferPage) {
            QFont font;
            font.setUnderline(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    static const QStringList fixed{QStringLiteral("号码"), QStringLiteral("类型"),
                                   QStringLiteral("IMEI校验位"), QStringLiteral("状态"),
                                   QStringLiteral("付费查询页")};
    return section < kFirstLabel ? fixed.value(section)
                                 : labels_.Labels().value(section - kFirstLabel);
}

void ListModel::SetIdentifiers(const QStringList& identifiers) {
    beginResetModel();
    rows_.clear();
    rowOf_.clear();
    labels_ = LabelColumns();
    done_ = failed_ = 0;
    kindCount_.fill(0);
    firstWaiting_ = 0;
    endResetModel();
    Append(identifiers);
}

int ListModel::Append(const QStringList& identifiers) {
    // Each identifier is looked for in a hash, not in the list so far: a paste of 100,000 takes
    // linear time.
    std::vector<ListRow> added;
    QSet<QString> seen;
    for (const QString& identifier : identifiers) {
        if (!rowOf_.contains(identifier) && !seen.contains(identifier)) {
            seen.insert(identifier);
            added.push_back(WaitingRow(identifier));
        }
    }
    if (added.empty())
        return 0;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    rows_.reserve(rows_.size() + added.size());
    for (ListRow& row : added) {
        rowOf_.insert(row.identifier, static_cast<int>(rows_.size()));
        rows_.push_back(std::move(row));
    }
    endInsertRows();
    return static_cast<int>(added.size());
}

void ListModel::Reserve(int rows) {
    rows_.reserve(static_cast<std::size_t>(rows));
    rowOf_.reserve(rows);
}

void ListModel::Restore(const BatchRecord& record) {
    if (const auto found = rowOf_.constFind(record.identifier); found != rowOf_.cend())
        SetDone(*found, record);
}

std::optional<int> ListModel::FirstWaiting() const {
    while (firstWaiting_ < rows_.size() && rows_[firstWaiting_].state != RowState::Waiting)
        ++firstWaiting_;
    if (firstWaiting_ == rows_.size())
        return std::nullopt;
    return static_cast<int>(firstWaiting_);
}

void ListModel::Count(const ListRow& row, int sign) {
    if (row.state == RowState::Done)
        done_ += sign;
    if (Failed(row))
        failed_ += sign;
    if (row.state == RowState::Done)
        kindCount_[static_cast<std::size_t>(KindOf(row.record))] += sign;
}

void ListModel::RowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ListModel::SetInFlight(int row) {
    ListRow& listRow = rows_[static_cast<std::size_t>(row)];
    Count(listRow, -1);
    listRow.state = RowState::InFlight;
    RowChanged(row);
}

void ListModel::SetWaiting(int row) {
    ListRow& listRow = rows_[static_cast<std::size_t>(row)];
    Count(listRow, -1);
    listRow.state = RowState::Waiting;
    listRow.record = {};
    listRow.labelValues.clear();
    firstWaiting_ = std::min(firstWaiting_, static_cast<std::size_t>(row));
    RowChanged(row);
}

void ListModel::SetDone(int row, BatchRecord record) {
    const bool newLabel =
        std::any_of(record.rows.cbegin(), record.rows.cend(),
                    [&](const batch::Row& r) { return !labels_.Labels().contains(r.first); });
    if (newLabel) {
        LabelColumns grown = labels_;
        grown.Add(record.rows);
        beginInsertColumns({}, columnCount(),
                           kFirstLabel + static_cast<int>(grown.Labels().size()) - 1);
        labels_ = std::move(grown);
        endInsertColumns();
    }
    ListRow& listRow = rows_[static_cast<std::size_t>(row)];
    Count(listRow, -1);
    listRow.state = RowState::Done;
    listRow.labelValues = KeptValues(record.rows, labels_.Labels());
    // Replaced, not cleared: a cleared list keeps its room, a list shared with another copy of
    // the record even gets room of its own.
    record.rows = std::vector<batch::Row>();
    record.paneLines = QStringList();
    record.notice = CutToUnits(record.notice, kRowUnits, kCellMark);
    listRow.record = std::move(record);
    Count(listRow, +1);
    RowChanged(row);
}

int ListModel::ResetFailed() {
    int reset = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (Failed(rows_[i])) {
            SetWaiting(static_cast<int>(i));
            ++reset;
        }
    }
    return reset;
}

QStringList ListModel::Identifiers() const {
    QStringList identifiers;
    identifiers.reserve(static_cast<qsizetype>(rows_.size()));
    for (const ListRow& row : rows_)
        identifiers << row.identifier;
    return identifiers;
}

} // namespace xjt::list
