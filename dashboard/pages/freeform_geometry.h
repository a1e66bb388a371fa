#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

// The geometry of free-form frames, in the drawing convention (origin bottom left, y upward),
// in the coordinates of the page's frame container. FreeScatter converts pointer positions with
// geometry::from_item_point before it calls these and its rectangle back with to_item_rect.
namespace brimla::freeform {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// "tl", "tr", "bl", "br"; nothing for any other text.
std::optional<Corner> corner_from_text(const QString &text);
QString corner_text(Corner corner);

// The side of a corner handle: 30 dp on mobile platforms or small screens, else 20 dp.
double drag_corner_size(bool mobile_or_small_screen);
// The smallest width and height of a frame: the greater of 50 pixels and twice the handle.
double min_frame_size(double handle_size);

// The three vertices of a handle's triangle inside its square (the right angle in its corner).
std::array<QPointF, 3> drag_corner_points(Corner corner, const QRectF &square);

// The handle square of a corner of a frame.
QRectF corner_square(const QRectF &frame, Corner corner, double handle_size);
// The corner whose handle holds the point, tested bottom right, top right, top left, bottom
// left; nothing for none.
std::optional<Corner> hit_corner(const QRectF &frame, const QPointF &point, double handle_size);

// What a frame noted when the first touch went down on it.
struct DragStart
{
    QPointF touch;  // the touch position
    QPointF offset; // the touch less the frame's lower-left corner
    QSizeF size;    // the frame's size
};

// One step of a resize by a corner: the frame's new rectangle from its current one (the last
// accepted step), the start of the drag and the touch's position. The dragged corner follows the
// touch, the opposite corner stays. The width (with its left edge) is taken only when it is at
// least `min_size` and the frame then lies between the page's left and right edges; the height
// (with its bottom edge) likewise; a side that fails keeps its current value.
QRectF resize_by_corner(Corner corner, const QRectF &current, const DragStart &start, const QPointF &touch,
                        const QSizeF &page, double min_size);

// A move: the frame's lower-left corner goes to the touch less the noted offset (the frame may
// stick out of the page while it is dragged).
QRectF move_frame(const QRectF &current, const DragStart &start, const QPointF &touch);

// The frame's size within its limits: at least `min_size`, at most the page's size (without a
// page, only the minimum).
QSizeF limit_frame_size(const QSizeF &size, const std::optional<QSizeF> &page, double min_size);

// A frame as fractions of its container: relative size, and relative centre clamped so that the
// frame lies inside.
struct RelativeFrame
{
    double center_x = 0.5;
    double center_y = 0.5;
    double size_hint_x = 0.5;
    double size_hint_y = 0.5;
};
RelativeFrame to_relative(const QRectF &frame, const QSizeF &container);
// The frame's rectangle in a container of the size.
QRectF from_relative(const RelativeFrame &relative, const QSizeF &container);

} // namespace brimla::freeform
