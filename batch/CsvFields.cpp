/*
 * Splits a line in one pass, tracking whether it is inside quotes. For example, a,"b,""c""" gives
 * the fields a and b,"c".
 */
#include "CsvFields.h"

namespace xjt::batch {

QStringList SplitCsvLine(QStringView line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch != u'"')
                field += ch;
            else if (i + 1 < line.size() && line[i + 1] == u'"')
                field += line[++i];
            else
                quoted = false;
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            fields << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    // The last field has no comma after it. An empty line thus gives one empty field.
    fields << field;
    return fields;
}

} // namespace xjt::batch
