#pragma once

#include "LabelColumns.h"
#include "OutputTable.h"

#include <QSet>
#include <QString>

#include <memory>

namespace xjt::batch {

// The CSV table in a file. A record whose rows bring new labels widens the table: the file is
// written anew beside the old one (QSaveFile) and renamed over it; any other record is appended
// and flushed.
class CsvOutputFile : public OutputTable {
public:
    // A new table holding only its header; with `resume`, an existing table read back (its
    // columns and identifiers kept). Empty and an error text when neither can be done.
    static std::unique_ptr<CsvOutputFile> Open(const QString& path, bool resume, QString& error);

    bool Holds(const QString& identifier) const override;
    QString Write(const BatchRecord& record) override;

private:
    explicit CsvOutputFile(QString path);
    QString Start();
    QString ReadBack();
    QString Widen(qsizetype oldLabelCount, const QByteArray& line);
    QString Append(const QByteArray& line);

    QString path_;
    LabelColumns columns_;
    QSet<QString> identifiers_; // as written in the table's first column
};

} // namespace xjt::batch
