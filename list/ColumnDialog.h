#pragma once

#include "ListReading.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QTableWidget;

namespace xjt::list {

// Asks which column of a list holds the identifiers, showing its first rows.
class ColumnDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColumnDialog(const PreviewRows& firstRows, QWidget* parent = nullptr);

    int Column() const; // from 1
    QComboBox* columnBox() const { return column_; }

    // Shows the dialog modally; the column picked, or nothing when cancelled.
    static std::optional<int> Ask(const PreviewRows& firstRows, QWidget* parent);

private:
    void ShowColumn(int index);

    QComboBox* column_;
    QTableWidget* preview_;
};

} // namespace xjt::list
