/*
 * Does the arithmetic for frames that are moved and resized freely on a page, with y growing
 * upwards, so that a rectangle's y() is its bottom edge. A press is tested against the corner
 * handles, and the drag then computes each new frame from the state recorded at its start.
 * Finished frames can be turned into fractions of the container and back, which lets them follow a
 * change of page size. The functions keep no state between calls.
 */
#include "dashboard/pages/freeform_geometry.h"

#include "dashboard/pages/page_config.h"

#include <algorithm>

namespace brimla::freeform {

std::optional<Corner> corner_from_text(const QString &text)
{
    if (text == QLatin1String("tl"))
        return Corner::TopLeft;
    if (text == QLatin1String("tr"))
        return Corner::TopRight;
    if (text == QLatin1String("bl"))
        return Corner::BottomLeft;
    if (text == QLatin1String("br"))
        return Corner::BottomRight;
    // The match is exact and case-sensitive; other text gives no corner instead of a default one.
    return std::nullopt;
}

QString corner_text(Corner corner)
{
    switch (corner) {
    case Corner::TopLeft: return QStringLiteral("tl");
    case Corner::TopRight: return QStringLiteral("tr");
    case Corner::BottomLeft: return QStringLiteral("bl");
    case Corner::BottomRight: return QStringLiteral("br");
    }
    return {};
}

double drag_corner_size(bool mobile_or_small_screen) { return mobile_or_small_screen ? 30.0 : 20.0; }

// Two handles must fit side by side along an edge. Handles of 30 raise the minimum to 60, while
// handles of 20 leave it at 50.
double min_frame_size(double handle_size) { return std::max(50.0, 2.0 * handle_size); }

std::array<QPointF, 3> drag_corner_points(Corner corner, const QRectF &square)
{
    // Fractions of the square, per corner (vertex 1, 2, 3).
    static const std::array<std::array<QPointF, 3>, 4> fractions = {{
        {{{0, 1}, {0, 0}, {1, 1}}}, // tl
        {{{1, 0}, {0, 1}, {1, 1}}}, // tr
        {{{0, 1}, {0, 0}, {1, 0}}}, // bl
        {{{0, 0}, {1, 1}, {1, 0}}}, // br
    }};
    // The enum value is the index, so the table must keep the order of the Corner values. Each
    // triangle has its right angle at the frame's own corner.
    const auto &f = fractions[std::size_t(corner)];
    std::array<QPointF, 3> out;
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = {square.x() + square.width() * f[i].x(), square.y() + square.height() * f[i].y()};
    return out;
}

QRectF corner_square(const QRectF &frame, Corner corner, double s)
{
    switch (corner) {
    // The top squares start one handle size below the top edge, because y() is the bottom.
    case Corner::TopLeft: return {frame.left(), frame.y() + frame.height() - s, s, s};
    case Corner::TopRight: return {frame.x() + frame.width() - s, frame.y() + frame.height() - s, s, s};
    case Corner::BottomLeft: return {frame.left(), frame.y(), s, s};
    case Corner::BottomRight: return {frame.x() + frame.width() - s, frame.y(), s, s};
    }
    return {};
}

std::optional<Corner> hit_corner(const QRectF &frame, const QPointF &point, double handle_size)
{
    // The edges count as inside, so neighbouring squares can share points, and the first match
    // wins. In a frame 60 wide with handles of 30, a point at x = 30 near the bottom goes to the
    // bottom right corner.
    for (Corner c : {Corner::BottomRight, Corner::TopRight, Corner::TopLeft, Corner::BottomLeft}) {
        const QRectF sq = corner_square(frame, c, handle_size);
        if (point.x() >= sq.left() && point.x() <= sq.left() + sq.width() && point.y() >= sq.y() &&
            point.y() <= sq.y() + sq.height())
            return c;
    }
    return std::nullopt;
}

QRectF resize_by_corner(Corner corner, const QRectF &current, const DragStart &start, const QPointF &touch,
                        const QSizeF &page, double min_size)
{
    const double dx = touch.x() - start.touch.x();
    const double dy = touch.y() - start.touch.y();
    const double w0 = start.size.width(), h0 = start.size.height();
    double w = current.width(), h = current.height(), x = current.x(), y = current.y();
    double new_w = w, new_h = h, new_x = x, new_y = y;
    switch (corner) {
    case Corner::BottomRight:
        // The opposite edges stay still. A frame at y = 100, 150 high, is gripped at y = 110, an
        // offset of 10. Dragging to y = 90 gives a height of 170 and y = 80, so the top stays at
        // 250.
        new_w = w0 + dx;
        new_h = h0 - dy;
        new_y = touch.y() - start.offset.y();
        break;
    case Corner::TopRight:
        new_w = w0 + dx;
        new_h = h0 + dy;
        break;
    case Corner::TopLeft:
        new_w = w0 - dx;
        new_h = h0 + dy;
        new_x = touch.x() - start.offset.x();
        break;
    case Corner::BottomLeft:
        new_w = w0 - dx;
        new_h = h0 - dy;
        new_x = touch.x() - start.offset.x();
        new_y = touch.y() - start.offset.y();
        break;
    }
    // Width and height are judged separately, so a drag blocked on one axis still works on the
    // other. A rejected axis keeps its current values and is not moved up to the limit.
    if (new_w >= min_size && new_x >= 0 && new_x + new_w <= page.width()) {
        w = new_w;
        x = new_x;
    }
    if (new_h >= min_size && new_y >= 0 && new_y + new_h <= page.height()) {
        h = new_h;
        y = new_y;
    }
    return {x, y, w, h};
}

QRectF move_frame(const QRectF &current, const DragStart &start, const QPointF &touch)
{
    // The offset is the grip point within the frame, so the frame does not jump to the pointer.
    // Page bounds are not applied here.
    return {touch.x() - start.offset.x(), touch.y() - start.offset.y(), current.width(), current.height()};
}

QSizeF limit_frame_size(const QSizeF &size, const std::optional<QSizeF> &page, double min_size)
{
    double w = std::max(size.width(), min_size);
    double h = std::max(size.height(), min_size);
    if (page) {
        // The page limit comes after the minimum and so wins over it: on a page 40 wide, a minimum
        // of 50 still gives 40.
        w = std::min(w, std::max(page->width(), 0.0));
        h = std::min(h, std::max(page->height(), 0.0));
    }
    return {w, h};
}

RelativeFrame to_relative(const QRectF &frame, const QSizeF &container)
{
    RelativeFrame r;
    // An empty container would mean dividing by zero, so the default values are returned.
    if (container.width() <= 0 || container.height() <= 0)
        return r;
    r.size_hint_x = frame.width() / container.width();
    r.size_hint_y = frame.height() / container.height();
    // A frame at x = 100, 200 wide, in a container of 800 has a size hint of 0.25 and a centre of
    // 200 / 800 = 0.25 before clamping.
    r.center_x = clamp_center((frame.x() + frame.width() / 2.0) / container.width(), r.size_hint_x);
    r.center_y = clamp_center((frame.y() + frame.height() / 2.0) / container.height(), r.size_hint_y);
    return r;
}

QRectF from_relative(const RelativeFrame &r, const QSizeF &container)
{
    const double w = r.size_hint_x * container.width();
    const double h = r.size_hint_y * container.height();
    // The centre is scaled and half the size taken off. The same fractions in a container 1600
    // wide give a width of 400 and x = 400 - 200 = 200.
    return {r.center_x * container.width() - w / 2.0, r.center_y * container.height() - h / 2.0, w, h};
}

} // namespace brimla::freeform
