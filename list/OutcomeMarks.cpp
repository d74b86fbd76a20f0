#include "OutcomeMarks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace xjt::list {

using batch::RecordKind;

namespace {

// In the order of RecordKind.
constexpr std::array<QRgb, batch::kRecordKinds> kColours{
    0x3fae5a, // 查到记录: green
    0xe08a1e, // 已换主板: orange
    0x4a90d9, // 未激活: blue
    0xd9443c, // 无效: red
    0xb59a2c, // 维护中: ochre
    0xc0392b, // 网络异常: dark red
    0x9b59b6, // 无令牌: violet
    0x8e7cc3, // 无法识别: lavender
    0x8c8c8c, // 未查询: grey
};

// The mark's symbol, drawn in white on a disc of the kind's colour, in a 16×16 box.
void DrawSymbol(QPainter& painter, RecordKind kind) {
    QPen pen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case RecordKind::Rows:
        painter.drawPolyline(QPolygonF{{4.5, 8.5}, {7, 11}, {11.5, 5}});
        return;
    case RecordKind::Replaced:
        painter.drawLine(QPointF(4, 6), QPointF(12, 6));
        painter.drawPolyline(QPolygonF{{10, 4}, {12, 6}, {10, 8}});
        painter.drawLine(QPointF(12, 10), QPointF(4, 10));
        painter.drawPolyline(QPolygonF{{6, 8}, {4, 10}, {6, 12}});
        return;
    case RecordKind::NotActivated:
        painter.drawEllipse(QPointF(8, 8), 3, 3);
        return;
    case RecordKind::Invalid:
        painter.drawLine(QPointF(5, 5), QPointF(11, 11));
        painter.drawLine(QPointF(11, 5), QPointF(5, 11));
        return;
    case RecordKind::Maintenance:
        painter.drawLine(QPointF(6, 5), QPointF(6, 11));
        painter.drawLine(QPointF(10, 5), QPointF(10, 11));
        return;
    case RecordKind::NetworkFailure:
    case RecordKind::NoToken:
        painter.drawLine(QPointF(8, 4.5), QPointF(8, 9));
        painter.drawPoint(QPointF(8, 12));
        return;
    case RecordKind::Unrecognised: {
        QPainterPath hook;
        hook.moveTo(5.5, 6.5);
        hook.cubicTo(5.5, 3, 10.5, 3, 10.5, 6.5);
        hook.cubicTo(10.5, 8.5, 8, 8.5, 8, 10);
        painter.drawPath(hook);
        painter.drawPoint(QPointF(8, 12.5));
        return;
    }
    case RecordKind::Skipped:
        painter.drawLine(QPointF(5, 8), QPointF(11, 8));
        return;
    }
}

QPixmap Mark(RecordKind kind, qreal scale) {
    QPixmap pixmap(qRound(16 * scale), qRound(16 * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColourOf(kind));
    // A failed lookup's mark is a triangle, so that it stands out from the discs of the answers.
    if (kind == RecordKind::NetworkFailure || kind == RecordKind::NoToken)
        painter.drawPolygon(QPolygonF{{8, 0.5}, {15.5, 15}, {0.5, 15}});
    else
        painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    DrawSymbol(painter, kind);
    return pixmap;
}

} // namespace

QIcon MarkOf(RecordKind kind) {
    static std::array<QIcon, batch::kRecordKinds> marks;
    QIcon& mark = marks[static_cast<std::size_t>(kind)];
    if (mark.isNull()) {
        for (const qreal scale : {1.0, 1.5, 2.0, 3.0})
            mark.addPixmap(Mark(kind, scale));
    }
    return mark;
}

QColor ColourOf(RecordKind kind) {
    return QColor(kColours[static_cast<std::size_t>(kind)]);
}

} // namespace xjt::list
