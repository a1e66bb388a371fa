#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

namespace brimla {

// Where a floating control goes so that it lies on none of `obstacles` (the dashboard's own
// buttons over a page): the offset from its `home` rectangle. Nothing moves while home is clear;
// otherwise the control takes the nearest place beside an obstacle it meets (left, right or
// below) that lies inside `bounds` and on no obstacle. It stays at home when there is none.
QPointF keep_clear_offset(const QRectF &home, const QRectF &bounds, const QList<QRectF> &obstacles);

} // namespace brimla
