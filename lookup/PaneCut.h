#pragma once

#include <QString>
#include <QStringView>

namespace xjt {

// What the text pane shows of the text written to it.
//
// Qt lays out a whole line at once, in time that grows faster than its length (seconds for a
// quarter MiB without a space), and a hostile page of up to 64 MiB can make one row value or
// hundreds of thousands of rows. So the pane shows at most kMaxLineUnits code units of a line
// and kMaxLines lines or kMaxUnits code units in all, with a mark where it cut. A real result is
// a few dozen rows of well under a hundred code units, the introduction about twenty lines:
// the bounds are far above any of them.
//
// Lines break where QTextCursor::insertText breaks them, so the count is the document's.
class PaneCut {
public:
    static constexpr qsizetype kMaxLineUnits = 4096;
    static constexpr qsizetype kMaxLines = 2000;
    static constexpr qsizetype kMaxUnits = 256 * 1024;

    static constexpr QStringView kLineMark = u"……(此行过长,余下省略)";
    static constexpr QStringView kPaneMark = u"……(内容过多,以下省略)";

    // The pane is empty again.
    void Restart();
    // The part of `text` that the pane shows after what it showed before, marks included.
    QString Shown(QStringView text);

private:
    void ShowLinePart(QStringView part, QString& shown);
    void ShowBreak(QStringView lineBreak, QString& shown);
    void CutPane(QString& shown);

    qsizetype lines_ = 1;
    qsizetype units_ = 0;
    qsizetype lineUnits_ = 0;
    bool lineCut_ = false;
    bool paneCut_ = false;
};

// The first `units` code units of `text` (one fewer rather than half a surrogate pair) and
// `mark`; `text` whole when it fits.
QString CutToUnits(QStringView text, qsizetype units, QStringView mark);

} // namespace xjt
