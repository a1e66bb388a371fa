#pragma once

#include "core/theme/color_scheme.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The drawing maths of the digital gauge, free of any window. Sizes are pixels (1 dp = 1
// pixel); m is the smaller side of an element, h its height, t its outline size, r its corner
// radius. Rectangles named "upward" have their origin at the element's bottom left and y
// growing upward; the others are item coordinates (origin top left, y down).
namespace brimla::digital {

inline constexpr double MIN_GAUGE_SIZE = 50;  // pixels
inline constexpr double GRID_SPACING = 10;    // dp, between elements while there are several
inline constexpr double GAP_MARGIN = 6;       // dp, the outline's gap beyond a label's text
inline constexpr double OVERDRAW_WIDTH = 2.5; // dp, the outline's anti-aliasing fringe

// The size the gauge lays its grid out in: each side at least MIN_GAUGE_SIZE.
QSizeF drawing_size(QSizeF item_size);

// The cells of `count` elements in grid order (row by row from the top left) in a grid of
// `columns` x `rows` over `size`. Columns and rows that hold no element take no room, so one
// element fills the gauge and two elements of a 2 x 2 grid stand side by side at full height;
// `spacing` stands between the occupied cells. Elements beyond columns x rows go into further
// rows. Item coordinates.
QList<QRectF> grid_cells(int count, int columns, int rows, QSizeF size, double spacing);

double smaller_side(QSizeF element);
// r = m x pct / 2 (a pct of 1 rounds the short sides fully).
double corner_radius(QSizeF element, double corner_radius_pct);
// t = max(1, m x pct / 3).
double outline_size(QSizeF element, double outline_thickness_pct);
// The background's corner radius: max(t, min(m / 2, r)).
double background_radius(QSizeF element, double r, double t);
// int(h x pct).
int font_size(double h, double pct);

// How far a corner of radius `radius` pushes the side of a rounded rectangle in, at `distance`
// from its top or bottom edge (0 at or beyond the corner's height).
double corner_inset(double radius, double distance);
// The gap between a name or unit label and its edge of the element: the label stands inside
// the outline's line (2t from the edge) and at least 4 % of the height in.
double label_edge_margin(double h, double t);
// How wide a text may be drawn whose band begins `distance` from the element's top or bottom
// edge: the element's width less 5t (2.5t a side), and less the corners' cut at that height,
// so no letter stands over a rounded corner. At least 1.
double text_room_width(QSizeF element, double background_radius, double t, double distance);
// How tall the centred value may be drawn between the labels, whose bands reach `top_extent`
// and `bottom_extent` in from their edges (0 without a label). At least 1.
double value_room_height(double h, double top_extent, double bottom_extent);

// The path of the outline: the element's rectangle inset by t on every side, corners of radius
// r - t (never below 0), stroked 2t thick so the stroke's outer edge runs along the element's
// edge. Item coordinates (the inset rectangle is symmetric).
struct OutlinePath
{
    QRectF rect;
    double radius = 0;
    double thickness = 0;
};
OutlinePath outline_path(QSizeF element, double r, double t);

// The gaps cut out of the outline behind a label whose drawn text is `text_width` wide and
// centred at `center_x`: GAP_MARGIN beyond the text on each side, from the element's centre
// upward by h / 1.5 (top label) or from h / 1.5 below the centre up to it (bottom label).
// Upward coordinates.
QRectF top_gap_upward(QSizeF element, double center_x, double text_width);
QRectF bottom_gap_upward(QSizeF element, double center_x, double text_width);

// Black or white, whichever reads better on the background (by its perceived brightness).
Rgba contrast_text_color(const Rgba &background);

// One piece of a label's text, in its own colour and pixel size.
struct TextRun
{
    QString text;
    Rgba color;
    int pixel_size = 0;
    bool operator==(const TextRun &) const = default;
};

// What the name and unit labels are made of.
struct LabelInputs
{
    QString channel_name;
    QString channel_unit;
    bool show_channel_name = true;
    bool show_channel_unit = true;
    QString channel_name_position;
    QString channel_unit_position;
    Rgba name_color;
    Rgba unit_color;
    int name_font_size = 0;
    int unit_font_size = 0;
};
// The runs of the label at `position` ("top" or "bottom"): the name part where the name stands
// there, then the unit part where the unit stands there, the unit preceded by " / " when the
// name is shown and both stand at the same position. Empty parts are left out.
QList<TextRun> label_runs(const QString &position, const LabelInputs &inputs);
// The runs' texts joined.
QString runs_text(const QList<TextRun> &runs);

} // namespace brimla::digital
