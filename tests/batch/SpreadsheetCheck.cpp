/*
 * Turns tables into flat OpenDocument files through LibreOffice Calc and reads back what Calc made
 * of each value. A test first has ConvertWithCalc write the converted files, then passes the bytes
 * of one to the two readers, which share no state and each parse from the start. Both go through
 * the XML once, front to back, and stop at the end of the first table, so later sheets are not
 * seen. A conversion that fails marks the test failed but does not stop the caller.
 */
#include "SpreadsheetCheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace xjt::batch::test {

// GoogleTest finds this by its name and argument type, and uses it to show a cell as "float:123"
// when a comparison fails.
void PrintTo(const SheetCell& cell, std::ostream* out) {
    *out << cell.type.toStdString() << ":" << cell.text.toStdString();
}

std::vector<std::vector<SheetCell>> FlatSheetCells(const QByteArray& fods) {
    std::vector<std::vector<SheetCell>> rows;
    QXmlStreamReader xml(fods);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::EndElement && xml.name() == u"table")
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"table-row") {
            rows.emplace_back();
        } else if (xml.name() == u"table-cell" && !rows.empty()) {
            const QString type =
                xml.attributes().value(QStringLiteral("office:value-type")).toString();
            // A missing attribute reads as 0, which the loop below raises to one copy. The cap of
            // 16 keeps the long run of blanks that can fill out a sheet from becoming thousands of
            // cells: 16375 repeats give 16 copies, which are trimmed again if they end the row.
            const int repeated = std::min(
                16,
                xml.attributes().value(QStringLiteral("table:number-columns-repeated")).toInt());
            QStringList paragraphs;
            // Reads on to the end of this cell, gathering its paragraphs. readElementText moves
            // past each paragraph's own end, so the loop goes on with what follows it.
            while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement &&
                                     xml.name() == u"table-cell")) {
                if (xml.isStartElement() && xml.name() == u"p")
                    paragraphs << xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
            const QString text = paragraphs.join(u'\n');
            for (int i = 0; i < std::max(1, repeated); ++i)
                rows.back().push_back({type, text});
        }
    }
    // Trailing empty cells and rows are how the sheet ends, not part of the table.
    for (auto& row : rows) {
        // An empty type marks a blank cell. Only the tail is cut, so blanks between values stay
        // and the later cells keep their column.
        while (!row.empty() && row.back().type.isEmpty())
            row.pop_back();
    }
    // Has to follow the trimming of the cells: a row of blanks counts as empty only once they are
    // gone.
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

// Follows each column to its default cell style, from there to the number style, and asks whether
// that one is a text style. This works in one pass because the styles stand before the sheet in
// the document.
std::vector<int> TextFormatColumns(const QByteArray& fods) {
    std::set<QString> textStyles;           // number styles that keep a value as text
    std::map<QString, QString> dataStyleOf; // cell style → its number style
    std::vector<int> columns;
    int column = 0;
    QXmlStreamReader xml(fods);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::EndElement && xml.name() == u"table")
            break;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"text-style") {
            textStyles.insert(attributes.value(QStringLiteral("style:name")).toString());
        } else if (xml.name() == u"style" &&
                   attributes.value(QStringLiteral("style:family")) == u"table-cell") {
            dataStyleOf[attributes.value(QStringLiteral("style:name")).toString()] =
                attributes.value(QStringLiteral("style:data-style-name")).toString();
        } else if (xml.name() == u"table-column") {
            const QString style =
                attributes.value(QStringLiteral("table:default-cell-style-name")).toString();
            const int repeated = std::max(
                1, attributes.value(QStringLiteral("table:number-columns-repeated")).toInt());
            const auto found = dataStyleOf.find(style);
            // The column number advances for each repeat, text or not, so the numbers reported are
            // positions in the sheet.
            for (int i = 0; i < std::min(repeated, 64); ++i, ++column) {
                if (found != dataStyleOf.end() && textStyles.count(found->second))
                    columns.push_back(column);
            }
        }
    }
    return columns;
}

void ConvertWithCalc(const QTemporaryDir& dir, const QString& format, const QStringList& files) {
    QProcess calc;
    calc.setProcessChannelMode(QProcess::MergedChannels);
    // The private profile keeps this Calc apart from one the user has open, which could otherwise
    // take over the request or hold the profile locked.
    calc.start(
        QStringLiteral("localc"),
        QStringList{QStringLiteral("-env:UserInstallation=") +
                        QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--norestore"),
                    QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                    dir.filePath(QStringLiteral("converted"))} +
            files);
    ASSERT_TRUE(calc.waitForStarted(10000)) << "localc: " << calc.errorString().toStdString();
    if (!calc.waitForFinished(80000)) {
        // Killed and waited for, so that no process is left when the object goes out of scope.
        calc.kill();
        calc.waitForFinished(5000);
        FAIL() << "localc did not finish within 80 s";
    }
    ASSERT_EQ(calc.exitCode(), 0) << calc.readAll().toStdString();
}

} // namespace xjt::batch::test
