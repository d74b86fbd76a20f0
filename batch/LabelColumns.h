#pragma once

#include "BatchRecord.h"

#include <QSet>
#include <QStringList>

namespace xjt::batch {

// The row labels of a run, in the order they were first seen.
class LabelColumns {
public:
    explicit LabelColumns(QStringList labels = {});

    // Adds the labels of `rows` not yet known; true when there were any.
    bool Add(const std::vector<Row>& rows);
    const QStringList& Labels() const { return labels_; }

private:
    QStringList labels_;
    QSet<QString> known_;
};

} // namespace xjt::batch
