#pragma once

#include <QPointF>
#include <QRectF>

namespace brimla::geometry {

// Sizes are density-independent: 1 dp = 1 sp = 1 logical pixel.
constexpr double dp(double v) { return v; }
constexpr double sp(double v) { return v; }

// Drawing maths is written with the origin at the bottom left and y growing upward; these are the
// only conversions into Qt's item coordinates (origin top left, y growing downward). `height` is
// the height of the item the geometry belongs to.
constexpr QPointF to_item_point(const QPointF& upward, double height) { return {upward.x(), height - upward.y()}; }
constexpr QRectF to_item_rect(const QRectF& upward, double height)
{
    return {upward.x(), height - upward.y() - upward.height(), upward.width(), upward.height()};
}
// And back, for pointer positions that upward maths tests against.
constexpr QPointF from_item_point(const QPointF& item, double height) { return {item.x(), height - item.y()}; }
// And a rectangle back (an item's place in the window, for placement maths).
constexpr QRectF from_item_rect(const QRectF& item, double height)
{
    return {item.x(), height - item.y() - item.height(), item.width(), item.height()};
}

} // namespace brimla::geometry
