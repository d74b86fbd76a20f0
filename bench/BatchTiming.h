#pragma once

#include <QString>

namespace xjt::bench {

// One whole run of the batch over LIST against the site at BASE, with no pause, writing TABLE (JSON
// Lines when its name ends in .jsonl, else CSV), which it removes afterwards: the microseconds
// it spent per lookup. A run that does not end with status 0 ends the benchmark.
double BatchMicrosPerLookup(const QString& base, const QString& list, const QString& table,
                            int lookups);

} // namespace xjt::bench
