/*
 * Turns recorded checks into two exports: a printable PDF for one device and an Excel table
 * covering the whole history. The PDF path builds one HTML string in ReportHtml from the caller's
 * checks, lets QTextDocument lay it out into a memory buffer, and hands the finished bytes to
 * RecordFile. The Excel path reads devices and checks from the database itself and feeds them
 * record by record to WriteXlsxTable. Both return an empty string on success.
 */
#include "WatchReport.h"

#include "batch/DiskFile.h"
#include "batch/XlsxTable.h"
#include "window/CjkFont.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace xjt::watch {

namespace {

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// A notice carries its text in `notice`, so it becomes a paragraph; any other outcome becomes a
// two-column table of its rows. Labels and values are escaped, since they go straight into the
// report's HTML.
QString RowsTable(const batch::BatchRecord& record) {
    if (record.outcome == LookupOutcome::Notice)
        return QStringLiteral("<p>") + Escaped(record.notice) + QStringLiteral("</p>");
    QString table = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    for (const auto& [label, value] : record.rows)
        table += QStringLiteral("<tr><td>") + Escaped(label) + QStringLiteral("</td><td>") +
                 Escaped(value) + QStringLiteral("</td></tr>");
    return table + QStringLiteral("</table>");
}

// The order of the tests matters: the site's maintenance notice is a Notice too but counts as a
// failure, so failure is tested first. The words come back unescaped, and ReportHtml escapes them.
QString ResultWords(const Check& check) {
    if (!check.succeeded)
        return QStringLiteral("查询失败（") + batch::OutcomeWords(check.record) +
               QStringLiteral("）");
    if (check.record.outcome == LookupOutcome::Notice)
        return check.record.notice;
    return check.event.isEmpty() ? QStringLiteral("无变化") : QStringLiteral("有新动态");
}

// Needs the checks oldest first, as HistoryDatabase::Checks gives them: the rows before a change
// are found by remembering the last success passed on the way.
QString ReportHtml(const Device& device, const std::vector<Check>& checks) {
    QString html = QStringLiteral("<html><body><h2>青石寻机通 · 动态提醒 — 设备动态报告</h2>");
    html += QStringLiteral("<p>设备：") + Escaped(device.identifier);
    if (!device.name.isEmpty())
        html += QStringLiteral("（") + Escaped(device.name) + QStringLiteral("）");
    html += QStringLiteral("<br/>开始关注：") + CheckTime(device.addedAtMs);
    html += QStringLiteral("<br/>报告生成：") + CheckTime(QDateTime::currentMSecsSinceEpoch());
    html +=
        QStringLiteral("<br/>检查次数：") + QString::number(checks.size()) + QStringLiteral("</p>");

    html += QStringLiteral("<h3>动态</h3>");
    // Points into `checks`, which stays unchanged while the report is built.
    const Check* lastSuccess = nullptr;
    int changes = 0;
    for (const Check& check : checks) {
        if (!check.event.isEmpty()) {
            ++changes;
            html += QStringLiteral("<h4>") + CheckTime(check.checkedAtMs) +
                    QStringLiteral("</h4><p>") + Escaped(check.event) + QStringLiteral("</p>");
            if (lastSuccess) {
                html += QStringLiteral("<p>变化前（") + CheckTime(lastSuccess->checkedAtMs) +
                        QStringLiteral("）：</p>") + RowsTable(lastSuccess->record);
            }
            html += QStringLiteral("<p>变化后：</p>") + RowsTable(check.record);
        }
        // Moved on after the change is written, so the rows shown as before it are the earlier
        // success's. With a success at 08:00, a failure at 14:00 and a change at 20:00, the change
        // is set against 08:00.
        if (check.succeeded)
            lastSuccess = &check;
    }
    if (changes == 0)
        html += QStringLiteral("<p>至今没有发现变化。</p>");

    html += QStringLiteral("<h3>每次检查</h3><table border=\"1\" cellspacing=\"0\" "
                           "cellpadding=\"3\"><tr><th>时间</th><th>结果</th></tr>");
    for (const Check& check : checks)
        html += QStringLiteral("<tr><td>") + CheckTime(check.checkedAtMs) +
                QStringLiteral("</td><td>") + Escaped(ResultWords(check)) +
                QStringLiteral("</td></tr>");
    html += QStringLiteral("</table>");
    // After the loop this is the newest success, or null when there was none, and then the section
    // is left out.
    if (lastSuccess)
        html += QStringLiteral("<h3>最近一次查到的信息（") + CheckTime(lastSuccess->checkedAtMs) +
                QStringLiteral("）</h3>") + RowsTable(lastSuccess->record);
    return html + QStringLiteral("</body></html>");
}

} // namespace

QString CheckTime(qint64 checkedAtMs) {
    return QDateTime::fromMSecsSinceEpoch(checkedAtMs)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString WritePdfReport(const QString& path, const Device& device,
                       const std::vector<Check>& checks) {
    // Made in memory, then replaced whole by the core, as the history's workbook is.
    QBuffer made;
    // The braces end the PDF writer's life before the buffer is closed and its bytes are read.
    made.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&made);
        pdf.setTitle(QStringLiteral("设备动态报告 ") + device.identifier);
        pdf.setCreator(QStringLiteral("青石寻机通 · 动态提醒"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        QTextDocument document;
        QFont font = SongTiFont(14);
        font.setPointSizeF(10.5);
        document.setDefaultFont(font);
        document.setHtml(ReportHtml(device, checks));
        document.print(&pdf);
    }
    made.close();
    return batch::RecordFile(path, {}).Replace(made.data());
}

QString WriteXlsxHistory(const QString& path, const HistoryDatabase& history) {
    // Each run reads the database anew and holds one device's checks at a time, so the whole
    // history is not in memory at once.
    const batch::RecordReplay replay = [&history](const batch::RecordVisitor& visit) -> QString {
        QString error;
        for (const Device& device : history.Devices(error)) {
            for (Check& check : history.Checks(device.id, error)) {
                // The check is this loop's own copy, so its record can be moved out; its time and
                // event are separate fields and stay readable below.
                batch::BatchRecord record = std::move(check.record);
                record.identifier = device.identifier;
                record.rows.insert(record.rows.begin(),
                                   {QStringLiteral("检查时间"), CheckTime(check.checkedAtMs)});
                if (!check.event.isEmpty())
                    record.rows.emplace_back(QStringLiteral("动态"), check.event);
                visit(record);
            }
            if (!error.isEmpty())
                return error;
        }
        // Also carries a failure to read the device list when the loop had nothing to go through.
        return error;
    };
    return batch::WriteXlsxTable(path, replay);
}

} // namespace xjt::watch
