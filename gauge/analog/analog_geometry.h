#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QColor>

#include <vector>

// The drawing maths of the analog gauge, free of any window. Angles are degrees clockwise from
// 12 o'clock (0 up, 90 right, 180 down, -90 left); points are upward (origin bottom left, y up,
// converted to item coordinates only in paint). D is the dial's diameter, the smaller side of
// the gauge.
namespace brimla::analog {

inline constexpr int MAX_MAJOR_TICKS_COUNT = 20;
inline constexpr double MIN_GAUGE_SIZE = 50; // pixels, not dp

// The size the gauge draws at: each side at least MIN_GAUGE_SIZE.
QSizeF drawing_size(QSizeF item_size);
// D: the smaller side of the drawing size.
double dial_diameter(QSizeF item_size);

// The point at `angle` and distance r from the centre: (cx + r sin a, cy + r cos a).
QPointF point_at(QPointF center, double r, double angle);

// The whole number of degrees of |angle_end - angle_start| (fraction cut off).
int angle_range(double angle_start, double angle_end);

// The value step between major ticks and labels. The interval as given (at least 0.1) while
// its tick count stays within MAX_MAJOR_TICKS_COUNT. Beyond that it widens, so that the labels
// still span the whole range and the last one stands at max: to a whole multiple of the
// interval that divides the range (a round one such as 10 x or 25 x preferred), or else to the
// range divided into MAX_MAJOR_TICKS_COUNT - 1 equal steps.
double effective_interval(double min, double max, double interval);
// n: floor((max - min) / interval) + 1 major ticks, at least 2, at most MAX_MAJOR_TICKS_COUNT,
// with the effective interval.
int major_tick_count(double min, double max, double interval);
// n angles evenly spaced from angle_start over the range (clockwise).
QList<double> major_tick_angles(double angle_start, int range, int n);
// m minor ticks after each major tick but the last, at range / (n - 1) / (m + 1) steps.
QList<double> minor_tick_angles(double angle_start, int range, int n, int m);
// The scale values min + k x interval, k = 0 .. floor((max - min) / interval), with the
// effective interval; the last one is max when the interval was widened.
QList<double> scale_values(double min, double max, double interval);

// One value label: its text and the angle it stands on.
struct ScaleLabel
{
    QString text;
    double value = 0;
    double angle = 0;
    bool operator==(const ScaleLabel &) const = default;
};
// The labels: scale values paired in order with the major tick angles (the last angle dropped
// when the range is 360 or more, so the last label does not cover the first). `interval` is the
// effective interval (it sets the least decimals of the texts).
QList<ScaleLabel> scale_labels(const QList<double> &values, const QList<double> &major_angles, int range,
                               double multiplier, int precision, double interval);
// The text of a label value: divided by the multiplier when above 1; a whole number without
// decimals, any other with `precision` decimals, but never fewer than the (divided) interval
// needs, so 0.1 steps never all read "0".
QString label_text(double value, double multiplier, int precision, double interval);
// The text of a whole scale value: its digits, or for one beyond a long long its shortest
// number text ("1e+19").
QString whole_label(double value);

// The top of the scale: max when neither ticks nor labels are shown, else the (n - 1)-th kept
// scale value (max when the list is shorter).
double scale_top(bool show_major_ticks, bool show_label_markers, const QList<double> &kept_values, int n,
                 double max);
// The needle angle of a value: held within [min, top], then placed along the range; a scale of
// any positive width, also one narrower than one unit, brings top to the end of the arc.
double needle_angle(double value, double min, double top, double angle_start, int range);

// A tick on `angle` from D/2 - offset inward by `length`.
QLineF tick_line(QPointF center, double diameter, double angle, double offset, double length);
// Tick thicknesses: the rim arc (pi x D x range / 360) per major tick, per minor tick.
double major_tick_thickness(double diameter, int range, int n, double width_pct);
double minor_tick_thickness(double diameter, int range, int n, int m, double width_pct);

// The sweep arcs of lap i of N: stroke thickness and the diameter of their circle.
struct SweepGeometry
{
    double thickness = 0;
    double diameter = 0;
};
SweepGeometry sweep_geometry(int index, int count, double diameter, double width_pct, double offset_pct, bool glow);
// The glow's width beyond each side of the active arc, and its alpha profile across the
// stroke (11 texels, 0 to 255).
double glow_fringe(double diameter);
const QList<int> &glow_alpha_profile();

// One row of vertices across a stroke: its distance from the stroke's centre line (outward
// positive) and its colour.
struct StrokeRow
{
    double offset = 0;
    QColor color;
};
// A vertex of an arc mesh, in item coordinates, with a premultiplied colour.
struct MeshVertex
{
    float x, y;
    unsigned char r, g, b, a;
};
// The rows of a plain stroke of thickness 2 x half in one colour, with an anti-aliasing fringe
// of `fringe` across each edge; and of a glowing stroke, the glow texels' alphas (0 to 255)
// across it.
QList<StrokeRow> solid_stroke_rows(double half, double fringe, const QColor &color);
QList<StrokeRow> glow_stroke_rows(double half, const QColor &color, const QList<int> &alphas = glow_alpha_profile());
// Appends the triangles of an arc (centre and radius in item coordinates, angles ours) drawn as
// the given rows across its stroke, with a vertex every 2 degrees at most.
void append_arc_mesh(std::vector<MeshVertex> &vertices, std::vector<quint16> &indices, QPointF center, double radius,
                     double from, double span, const QList<StrokeRow> &rows);

// The bottom-left corner of a central text of the given size at offsets (x, y) from 0 to 1:
// left = cx - w/2 - (D/2 + w)(0.5 - x), bottom = cy - h/2 - (D/2 + h)(0.5 - y).
QPointF central_text_origin(QPointF center, double diameter, QSizeF size, QPointF offsets);
// The scale (at most 1) at which a central text of the given size, placed as above, stays inside
// `room` (the gauge, origin at 0, 0): the values and lap names of several laps are drawn smaller
// rather than beyond the gauge. 1 for an empty text; never below 0.1.
double central_text_fit_scale(QPointF center, double diameter, QSizeF size, QPointF offsets, QSizeF room);

// The needle: a rectangle `size` (width, length) standing upright with the middle of its bottom
// edge `offset` above the centre, turned clockwise by `angle` about the centre. Its four
// corners (foot left, foot right, tip right, tip left), upward.
QList<QPointF> needle_corners(QPointF center, QSizeF size, double offset, double angle);

// An image size fitted within bounds: scaled down only, aspect kept; empty when below 1 pixel.
QSize fit_within(QSize image, QSizeF bounds);

} // namespace brimla::analog
