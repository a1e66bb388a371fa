#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// The maths of the chart marker the chart gauges share: placing the value table beside the
// marker, wheel and pinch zoom, the pan, and the texts of the table. Free functions in the
// upward convention (origin at the gauge's bottom left), tested without a window.
namespace brimla::chart {

// The value table keeps this far from the marker and from the gauge's top and bottom.
inline constexpr double TABLE_MARGIN = 5;

// Where the value table stands: its bottom-left corner in the gauge (upward) and whether it
// stands right of the marker.
struct TablePlace
{
    QPointF position;
    bool right_side = false;
};

// The table beside a marker at x (in the gauge) for a pointer at height y (nothing: the table
// keeps its height `current_y`). `offset` lifts the table above the finger on a phone
// (MARKER_POS_OFFSET); near the top it goes below the finger instead. Right of the marker in
// the gauge's left half, left of it otherwise (the side with more room); a table wider than the
// room on its side is held inside the gauge.
TablePlace place_value_table(double x, std::optional<double> y, const QSizeF &gauge, const QSizeF &table,
                             double current_y, double offset);

// The left edge of a table `table_width` wide beside a marker at x, in a gauge `gauge_width`
// wide, and whether it stands right of the marker (see place_value_table).
std::pair<double, bool> table_left(double x, double gauge_width, double table_width);

// A visible x range: the x at the left edge (`offset`) and at the right edge (`x`).
struct Range
{
    double offset = 0;
    double x = 0;
    bool operator==(const Range &) const = default;
};

// One wheel step around the marker at fraction `pct` of the width: `widen` (the wheel turned
// towards the user) widens the range, otherwise it narrows it (only while it is not empty);
// steps of max_x × scaling, shared between the sides by the marker's place. Held within
// 0..max_x. Nothing (no step) with the marker at either edge.
std::optional<Range> wheel_zoom(const Range &range, double max_x, double pct, bool widen, double scaling);

// The pinch: fingers `distance_change` pixels further apart than when the second went down,
// when the range was `start`, the midpoint at fraction `pct` of the gauge's `width`.
// Spreading narrows the range around the midpoint, pinching widens it; held within 0..max_x.
// Nothing (the range stays) with the midpoint at either edge or when the range would turn over.
std::optional<Range> pinch_zoom(const Range &start, double max_x, double scaling, double distance_change,
                                double width, double pct);

// The pan: the range moved by `step` data units when it stays within 0..max_x; nothing
// otherwise.
std::optional<Range> pan(const Range &range, double max_x, double step);

// The data units a drag of `pixels` (previous position less new one) moves a range of the
// plot's width: the line follows the pointer.
double pan_step(double pixels, const Range &range, double plot_width);

// A sample value as the value table writes it: the shortest decimal form that reads back as
// the same number, a whole value keeping ".0" (12.0, 0.1, 1e-07, 1.5e+20).
QString format_marker_value(double value);

} // namespace brimla::chart
