#pragma once

#include "BatchRecord.h"

#include <QString>

namespace xjt::batch {

// Where the run's records go. After each Write the table holds every record written so far,
// complete and valid, so that an interrupted run loses no finished lookup.
class OutputTable {
public:
    virtual ~OutputTable() = default;
    // True when a resumed table already holds this identifier's answer (a failed lookup is
    // asked again, and its record replaced).
    virtual bool Holds(const QString& identifier) const = 0;
    // Empty on success, otherwise what went wrong.
    virtual QString Write(const BatchRecord& record) = 0;
    // Hands the table on where it is not kept in place (standard output); empty on success.
    virtual QString Finish() { return {}; }
};

} // namespace xjt::batch
