#pragma once

#include "OutputTable.h"

#include <QSet>
#include <QString>

#include <memory>

namespace xjt::batch {

// The JSON Lines table in a file: each record is one line, appended and flushed.
class JsonLinesOutputFile : public OutputTable {
public:
    // An empty table; with `resume`, an existing one read back (its identifiers kept). Empty and
    // an error text when neither can be done.
    static std::unique_ptr<JsonLinesOutputFile> Open(const QString& path, bool resume,
                                                     QString& error);

    bool Holds(const QString& identifier) const override;
    QString Write(const BatchRecord& record) override;

private:
    explicit JsonLinesOutputFile(QString path);
    QString Start();
    QString ReadBack();

    QString path_;
    QSet<QString> identifiers_;
};

} // namespace xjt::batch
