#include "ColumnDialog.h"

#include "batch/IdentifierList.h"
#include "window/HandlerEdge.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace xjt::list {

ColumnDialog::ColumnDialog(const PreviewRows& firstRows, QWidget* parent)
    : QDialog(parent)
    , column_(new QComboBox(this))
    , preview_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("columnDialog"));
    setWindowTitle(QStringLiteral("选择号码所在的列"));
    int columns = 0;
    for (const QStringList& row : firstRows)
        columns = std::max(columns, static_cast<int>(row.size()));

    preview_->setRowCount(static_cast<int>(firstRows.size()));
    preview_->setColumnCount(columns);
    for (int column = 0; column < columns; ++column) {
        const QString name = QStringLiteral("第%1列").arg(column + 1);
        preview_->setHorizontalHeaderItem(column, new QTableWidgetItem(name));
        column_->addItem(name);
    }
    for (int row = 0; row < firstRows.size(); ++row) {
        for (int column = 0; column < columns; ++column)
            preview_->setItem(row, column, new QTableWidgetItem(firstRows[row].value(column)));
    }
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setSelectionBehavior(QAbstractItemView::SelectColumns);
    preview_->setSelectionMode(QAbstractItemView::SingleSelection);
    preview_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    preview_->setAccessibleName(QStringLiteral("清单的前几行"));

    auto* label = new QLabel(QStringLiteral("号码所在的列(&C)："), this);
    label->setBuddy(column_);
    column_->setAccessibleName(QStringLiteral("号码所在的列"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(column_, &QComboBox::currentIndexChanged, this,
            AtEdge(this, &ColumnDialog::ShowColumn));
    connect(preview_, &QTableWidget::currentCellChanged, this,
            [this](int, int column) { AtHandlerEdge([&] { column_->setCurrentIndex(column); }); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("这个清单有好几列，请选出号码所在的一列："), this));
    layout->addWidget(preview_);
    auto* choice = new QHBoxLayout;
    choice->addWidget(label);
    choice->addWidget(column_, 1);
    layout->addLayout(choice);
    layout->addWidget(buttons);

    column_->setCurrentIndex(batch::FindIdentifierColumn(firstRows).column - 1);
    ShowColumn(column_->currentIndex());
    column_->setFocus();
    resize(560, 320);
}

int ColumnDialog::Column() const {
    return column_->currentIndex() + 1;
}

void ColumnDialog::ShowColumn(int index) {
    if (index >= 0 && index < preview_->columnCount())
        preview_->selectColumn(index);
}

std::optional<int> ColumnDialog::Ask(const PreviewRows& firstRows, QWidget* parent) {
    ColumnDialog dialog(firstRows, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Column();
}

} // namespace xjt::list
