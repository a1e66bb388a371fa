#pragma once

#include "gauge/analog/analog_geometry.h"
#include "gauge/linear/linear_visual_settings.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <utility>
#include <vector>

// The drawing maths of the linear gauge, free of any window. An element draws in its own
// coordinates, upward (origin bottom left, y up), converted to item coordinates only where
// the drawing is built. Positions along an element run over its width from the start (x = 0)
// to the end; "right-to-left" and "top-to-bottom" start at the far end. A vertical gauge draws
// the same elements in a grid turned by 90 degrees (grid_to_gauge).
namespace brimla::linear {

inline constexpr int MAX_MAJOR_TICKS_COUNT = 20;
inline constexpr double MIN_GAUGE_SIZE = 50; // pixels
inline constexpr double GRID_SPACING = 10;   // dp between elements when there are several
inline constexpr double LABEL_GAP = 4;       // dp, at least between two value labels

// The size the gauge draws at: each side at least MIN_GAUGE_SIZE.
QSizeF drawing_size(QSizeF item_size);
// The grid's size: the gauge's drawing size, its sides swapped when vertical.
QSizeF grid_size(QSizeF item_size, bool vertical);
// Where a point of the grid (upward) is drawn in the gauge (upward): itself when horizontal,
// (gauge width - y, x) when vertical, so each element starts at the bottom and its bottom
// edge lies on the gauge's right.
QPointF grid_to_gauge(QPointF grid_point, QSizeF item_size, bool vertical);

// The value step between major ticks and labels: the interval (at least 0.1) while its ticks
// stay within MAX_MAJOR_TICKS_COUNT; beyond that a wider step whose last tick lands on the end
// of the range (the analog gauge's rule).
double effective_interval(double min, double max, double interval);
// The number of major ticks: at least 2, at most MAX_MAJOR_TICKS_COUNT.
int major_ticks_count(double min, double max, double interval);

// The position of a value along an element, 0 .. 1: held within the range, mirrored when
// reversed; 0 (the origin) for a range of 0 or less.
double value_fraction(double value, double min, double max, bool reversed);
// The needle's x: value_fraction x width.
double needle_x(double value, double min, double max, double width, bool reversed);

// An element's sizes in pixels (N major ticks).
struct ElementSizes
{
    double major_length = 0, major_thickness = 0, major_offset = 0;
    double minor_length = 0, minor_thickness = 0, minor_offset = 0;
    double label_offset = 0, label_font_size = 0;
    QSizeF needle_size;
    double needle_offset = 0;
    double value_font_size = 0, name_font_size = 0;
};
ElementSizes element_sizes(QSizeF element, const LinearVisualSettings &v, int major_count);

// One value label: its text, its value and the x it is centred on.
struct ScaleLabel
{
    QString text;
    double value = 0;
    double x = 0;
    bool operator==(const ScaleLabel &) const = default;
};
// The ticks and labels of an element.
struct Scale
{
    QList<double> major_x;
    QList<double> minor_x;
    QList<ScaleLabel> labels;
};
// Major ticks stand at the positions of the scale values min, min + step, ... (step the
// effective interval), each held t (its half thickness) inside the element so that the end
// ticks show whole; a scale with fewer than two values gets a second tick at the end. With
// a range of 0 or less the two ticks stand at the ends and the one label reads the minimum.
// `minor_count` minor ticks divide the space between each pair of major ticks evenly. Every
// scale value is labelled at its tick (label_text).
Scale build_scale(double min, double max, double interval, int minor_count, double multiplier, int precision,
                  double width, double major_thickness, bool reversed);
// A label's text: the value divided by the multiplier when that is above 1; a whole number
// without decimals; any other with `precision` decimals, but never fewer than the value needs
// (up to 6), so 2.5 reads "2.5" with precision 0.
QString label_text(double value, double multiplier, int precision);

// The sweep bar of an element (upward): a stroke from x0 over `length` (negative when
// reversed) centred at center_y with half-width half_width; the active part runs between the
// value 0 (zero_x, which may lie outside the element) and the needle. `fringe` is the active
// stroke's soft edge: 2.5 dp, or 20 dp of glow.
struct SweepGeometry
{
    double x0 = 0, length = 0, zero_x = 0, needle_x = 0;
    double center_y = 0, half_width = 1, fringe = 2.5;
};
SweepGeometry sweep_geometry(QSizeF element, double min, double max, double value, bool reversed,
                             const SweepLineProperties &props);
// The active part's extent along the bar (from <= to), within the bar.
std::pair<double, double> active_extent(const SweepGeometry &sweep);

// Appends the triangles of a straight horizontal stroke from x_from to x_to whose centre line
// is at item y `center_y` (item coordinates), drawn as the rows across it (a row's offset is
// upward from the centre line).
void append_bar_mesh(std::vector<analog::MeshVertex> &vertices, std::vector<quint16> &indices, double x_from,
                     double x_to, double center_y, const QList<analog::StrokeRow> &rows);

// The cells of `count` elements in a grid of the given columns and rows (item coordinates),
// filled row by row from the top left; columns and rows without an element take no space.
// More elements than cells add rows.
QList<QRectF> grid_cells(QSizeF grid, int columns, int rows, int count, double spacing);

// A value label's bottom (upward): min(height - extent, max(0, offset - a)), where extent is
// the label's size across the element and a the widest label's width when vertical, else 0.
double label_bottom(double height, double extent, double offset, double a);
// The value labels that can stand together without touching: `spans` are their (left, right)
// extents along the element, in scale order (which runs right to left on a reversed scale). The first label is kept, then every label that
// starts at least `gap` after the last kept one ends; the last label is then kept too, in place
// of the kept ones it would touch, but never in place of the first (a scale with room for one
// label shows the first). Indices in order.
QList<qsizetype> spaced_labels(const QList<std::pair<double, double>> &spans, double gap);
// A central text's bottom-left corner (upward): ((W - w) x, (H - h) y) for offsets (x, y).
QPointF central_text_origin(QSizeF element, QSizeF extent, QPointF offsets);
// The needle (upward): `size` centred on x with its bottom at `offset`.
QRectF needle_rect(double x, double offset, QSizeF size);

// The font file a `label_markers_font_name` may open: a regular file ending in ".ttf" of at most
// the font cap of gauge_images, a relative name lying under `base_dir` (no base: none). The
// name comes from shared presets, so anything else (a folder, a device, a huge file) answers
// nothing and the texts keep the default font.
QString font_file_path(const QString &name, const QString &base_dir);

} // namespace brimla::linear
