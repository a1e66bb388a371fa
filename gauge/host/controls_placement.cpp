/*
 * Tests the home rectangle first, then tries places flush against each obstacle it overlaps and
 * keeps the valid one with the smallest Manhattan distance.
 */
#include "gauge/host/controls_placement.h"

#include <cmath>
#include <optional>

namespace brimla {

namespace {

bool meets_any(const QRectF &rect, const QList<QRectF> &obstacles)
{
    for (const QRectF &obstacle : obstacles)
        if (rect.intersects(obstacle))
            return true;
    return false;
}

} // namespace

QPointF keep_clear_offset(const QRectF &home, const QRectF &bounds, const QList<QRectF> &obstacles)
{
    if (!meets_any(home, obstacles))
        return {};
    std::optional<QPointF> best;
    auto consider = [&](const QPointF &top_left) {
        const QRectF place(top_left, home.size());
        if (!bounds.contains(place) || meets_any(place, obstacles))
            return;
        const QPointF offset = top_left - home.topLeft();
        if (!best || offset.manhattanLength() < best->manhattanLength())
            best = offset;
    };
    // Touching edges don't count as overlap, so flush places can pass. With home at x 200, 100
    // wide, and an obstacle from 280 to 330, left gives -20 and right +130, so left wins if both
    // fit; ties keep the earlier candidate.
    for (const QRectF &obstacle : obstacles) {
        if (!home.intersects(obstacle))
            continue;
        consider({obstacle.left() - home.width(), home.top()});
        consider({obstacle.right(), home.top()});
        consider({home.left(), obstacle.bottom()});
    }
    return best.value_or(QPointF());
}

} // namespace brimla
