#include "PaneCut.h"

#include <algorithm>

namespace xjt {

namespace {

// Besides CR, LF and the paragraph separator, the document takes the two code points it uses
// to mark frames as line breaks.
bool IsBreak(QChar ch) {
    return ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator || ch == u'\xfdd0' ||
           ch == u'\xfdd1';
}

qsizetype NextBreak(QStringView text, qsizetype from) {
    return std::find_if(text.begin() + from, text.end(), IsBreak) - text.begin();
}

// CR LF is one break, as the document reads it.
qsizetype BreakSize(QStringView text, qsizetype at) {
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

// The first `units` code units or one fewer, never half a surrogate pair.
QStringView WholeCharactersIn(QStringView text, qsizetype units) {
    if (units > 0 && text[units - 1].isHighSurrogate())
        --units;
    return text.first(units);
}

} // namespace

QString CutToUnits(QStringView text, qsizetype units, QStringView mark) {
    if (text.size() <= units)
        return text.toString();
    const QStringView kept = WholeCharactersIn(text, units);
    QString cut;
    cut.reserve(kept.size() + mark.size());
    cut += kept;
    cut += mark;
    return cut;
}

void PaneCut::Restart() {
    *this = PaneCut();
}

QString PaneCut::Shown(QStringView text) {
    QString shown;
    qsizetype at = 0;
    while (!paneCut_ && at < text.size()) {
        const qsizetype lineEnd = NextBreak(text, at);
        ShowLinePart(text.sliced(at, lineEnd - at), shown);
        if (paneCut_ || lineEnd == text.size())
            break;
        const qsizetype breakSize = BreakSize(text, lineEnd);
        ShowBreak(text.sliced(lineEnd, breakSize), shown);
        at = lineEnd + breakSize;
    }
    return shown;
}

void PaneCut::ShowLinePart(QStringView part, QString& shown) {
    if (lineCut_)
        return;
    const qsizetype paneRoom = kMaxUnits - units_;
    const qsizetype room = std::min(kMaxLineUnits - lineUnits_, paneRoom);
    const QStringView kept = part.size() <= room ? part : WholeCharactersIn(part, room);
    shown += kept;
    units_ += kept.size();
    lineUnits_ += kept.size();
    if (kept.size() == part.size())
        return;
    if (room == paneRoom) {
        CutPane(shown);
    } else {
        shown += kLineMark;
        lineCut_ = true;
    }
}

void PaneCut::ShowBreak(QStringView lineBreak, QString& shown) {
    shown += lineBreak;
    if (lines_ == kMaxLines || units_ + lineBreak.size() > kMaxUnits) {
        CutPane(shown);
        return;
    }
    ++lines_;
    units_ += lineBreak.size();
    lineUnits_ = 0;
    lineCut_ = false;
}

void PaneCut::CutPane(QString& shown) {
    shown += kPaneMark;
    paneCut_ = true;
}

} // namespace xjt
