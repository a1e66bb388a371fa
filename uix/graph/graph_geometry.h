#pragma once

#include <QPointF>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// The maths of the plotting widget (Graph, LinePlot): ticks, axis mapping, the visible window
// and its thinning, and the tessellation of wide polylines into triangles. Free functions that
// a test reaches without a window. Positions are in the upward convention of the toolkit
// (origin bottom left) unless a function says otherwise.
namespace brimla::graph {

// One tick of an axis: its value and whether it is a major tick.
struct Tick
{
    double value = 0;
    bool major = false;
    bool operator==(const Tick &) const = default;
};

// The ticks of a linear axis over [lo, hi] with major distance `major` and `minor` parts per
// major interval: nothing when `major` is not above 0 or `hi` is not above `lo`; otherwise ticks
// at lo, lo + s, lo + 2s, ... up to hi with s = major / minor (major when minor is 0 or 1),
// every minor-th of them major. Counted from lo, not from multiples of `major`.
std::vector<Tick> linear_ticks(double major, double minor, double lo, double hi);

// The ticks of a logarithmic axis over [lo, hi] (both above 0): a major tick every `decades`
// decades from the first whole decade at or above lo, each major interval cut into `minor`
// equal parts of the logarithm. Nothing when `decades` is not above 0 or the range is empty.
std::vector<Tick> log_ticks(double decades, double minor, double lo, double hi);

// Ticks never stand closer than this: a spacing in data units that would put major ticks
// nearer to each other on the axis is widened by powers of ten (a distance axis in metres
// given a 0.5 spacing would otherwise fill the plot with grid lines).
inline constexpr double MIN_MAJOR_TICK_PIXELS = 16.0;

// The major distance actually drawn for `major` over a range of `range` data units that spans
// `pixels`: `major` times the smallest power of ten (1, 10, 100, ...) that puts major ticks at
// least MIN_MAJOR_TICK_PIXELS apart. `major` unchanged when it is not above 0 or the axis has
// no extent; 0 when no widening within 10^12 reaches the distance.
double readable_major(double major, double range, double pixels);

// The mapping of one axis from data values to positions: [lo, hi] onto [pos_lo, pos_hi],
// linear or on the base-10 logarithm of the values.
struct AxisMap
{
    double lo = 0;
    double hi = 100;
    bool log = false;
    double pos_lo = 0;
    double pos_hi = 100;

    // The scale in positions per data unit (per decade when logarithmic); 1 for an empty range.
    double scale() const;
    // The position of `value`; values at or below 0 on a logarithmic axis map to pos_lo.
    double to_pos(double value) const;
    // The data value at a position (the inverse of to_pos).
    double to_value(double pos) const;
};

// The plot area inside a graph: (left, bottom, right, top), upward, relative to the graph.
struct PlotArea
{
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
    bool operator==(const PlotArea &) const = default;
};

// The plot area of a graph of the size without titles or tick labels: the size less `padding`
// on every side (never negative).
PlotArea padded_area(double width, double height, double padding);

// The y range a plot is drawn against: its own bound where it has one (0 included), else the
// graph's.
std::pair<double, double> plot_y_range(std::optional<double> plot_ymin, std::optional<double> plot_ymax,
                                       double graph_ymin, double graph_ymax);

// The part of a plot that is drawn for a visible x range [xmin, xmax]: `start` is the last
// point whose x is below xmin (0 when none is), `end` the first point whose x is at or beyond
// xmax (the last point when none is), so the line runs to both edges of the plot area however
// far it is zoomed in. Points are given x ascending, as the plots are fed. `x_at(i)` reads
// point i's x. Empty (start 0, end -1) when there are no points.
struct Window
{
    std::ptrdiff_t start = 0;
    std::ptrdiff_t end = -1;
    bool operator==(const Window &) const = default;
};
Window visible_window(std::size_t count, const std::function<double(std::size_t)> &x_at, double xmin,
                      double xmax);

// About this many points of a window are drawn: every stride-th.
inline constexpr std::ptrdiff_t THINNING_TARGET = 1000;

// The stride of a window: the whole part of (end - start) / 1000, at least 1.
std::ptrdiff_t thinning_stride(const Window &window);

// The indexes of a window that are drawn: the multiples of the window's stride (counted from
// the first point the plot was given: `first_index` is the running number of point 0, which
// grows as a live plot drops its oldest points, so the same samples stay chosen) that lie
// between the window's start and end.
std::vector<std::ptrdiff_t> thinned_indexes(const Window &window, std::ptrdiff_t first_index = 0);

// A run of connected points of a polyline; a missing point (NaN in x or y) between two drawn
// points breaks the line into runs, and the line goes on after the gap.
struct Run
{
    std::vector<QPointF> points;
};

// Vertices of triangles, three per triangle, in the coordinates the points were given in.
struct Vertex
{
    float x = 0;
    float y = 0;
};

// The triangles of a polyline `width` wide, without caps, with round joins: one quad per
// segment and, at each inner point, a fan on the outer side of the turn. Segments of zero
// length are skipped. Appends to `out`.
void tessellate_polyline(const std::vector<QPointF> &points, double width, std::vector<Vertex> &out);

// The same for one point appended to a polyline: the triangles that connect `current` to the
// line that ends at `previous` (the join at `previous`, when `before` is given, and the segment).
// tessellate_polyline is this, point after point.
void tessellate_step(const std::optional<QPointF> &before, const QPointF &previous, const QPointF &current,
                     double width, std::vector<Vertex> &out);

// The text of a tick label: `value` in the printf-style format `format`. A format other than
// one floating-point conversion (flags, width and precision allowed, such as "%g", "%.2f",
// "%+8.3e") is not used: "%g" stands in, so a format never reads arguments that are not there.
QString format_tick_label(const QString &format, double value);
bool is_number_format(const QString &format);

} // namespace brimla::graph
