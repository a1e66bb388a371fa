/*
 * Pure functions that turn an element's size and the look's percentages into pixel sizes,
 * rectangles and label text. They keep no state; the one order that matters is that corner_radius
 * and outline_size come first, since their results are the r and t that background_radius,
 * outline_path and the label margins take. Lower bounds in the sizing functions keep small
 * elements from giving negative widths or heights.
 */
#include "gauge/digital/digital_geometry.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace brimla::digital {

QSizeF drawing_size(QSizeF item_size)
{
    return QSizeF(qMax(MIN_GAUGE_SIZE, item_size.width()), qMax(MIN_GAUGE_SIZE, item_size.height()));
}

QList<QRectF> grid_cells(int count, int columns, int, QSizeF size, double spacing)
{
    QList<QRectF> cells;
    if (count <= 0)
        return cells;
    // Guards the divisions and the modulo below against a zero or negative column count.
    columns = qMax(1, columns);
    const int used_columns = qMin(count, columns);
    // Rounds up: 5 elements in 4 columns give (5 + 3) / 4 = 2 rows. Over 100 x 100 with spacing 10
    // each cell is then (100 - 30) / 4 = 17.5 wide and (100 - 10) / 2 = 45 high.
    const int used_rows = (count + columns - 1) / columns;
    const double w = qMax(0.0, (size.width() - spacing * (used_columns - 1)) / used_columns);
    const double h = qMax(0.0, (size.height() - spacing * (used_rows - 1)) / used_rows);
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        cells << QRectF(column * (w + spacing), row * (h + spacing), w, h);
    }
    return cells;
}

double smaller_side(QSizeF element) { return qMin(element.width(), element.height()); }

double corner_radius(QSizeF element, double corner_radius_pct) { return smaller_side(element) * corner_radius_pct / 2; }

double outline_size(QSizeF element, double outline_thickness_pct)
{
    return qMax(1.0, smaller_side(element) * outline_thickness_pct / 3);
}

// The lower bound t is applied last, so it wins even when t exceeds half the smaller side.
double background_radius(QSizeF element, double r, double t) { return qMax(t, qMin(smaller_side(element) / 2, r)); }

double corner_inset(double radius, double distance)
{
    if (radius <= 0 || distance >= radius)
        return 0;
    const double d = radius - qMax(0.0, distance);
    // Circle equation: radius 10 at distance 2 gives d = 8, a half chord of sqrt(100 - 64) = 6 and
    // so an inset of 4.
    return radius - std::sqrt(qMax(0.0, radius * radius - d * d));
}

double label_edge_margin(double h, double t) { return qMax(2 * t, 0.04 * h); }

double text_room_width(QSizeF element, double background_radius, double t, double distance)
{
    // One pixel more than the corner's cut keeps the letters off the curve itself.
    const double side = qMax(2.5 * t, corner_inset(background_radius, distance) + 1);
    return qMax(1.0, element.width() - 2 * side);
}

double value_room_height(double h, double top_extent, double bottom_extent)
{
    // The value is centred, so the larger label costs room on both sides: extents 20 and 10 in a
    // height of 100 leave 60, not 70.
    return qMax(1.0, h - 2 * qMax(top_extent, bottom_extent));
}

int font_size(double h, double pct) { return int(h * pct); }

OutlinePath outline_path(QSizeF element, double r, double t)
{
    OutlinePath path;
    path.rect = QRectF(t, t, qMax(0.0, element.width() - 2 * t), qMax(0.0, element.height() - 2 * t));
    path.radius = qMax(0.0, r - t);
    path.thickness = 2 * t;
    return path;
}

QRectF top_gap_upward(QSizeF element, double center_x, double text_width)
{
    const double h = element.height();
    // h / 1.5 from the centre ends past the element's top edge, so the cut goes through the whole
    // stroke: at h = 90 it runs from 45 to 105.
    return QRectF(center_x - text_width / 2 - GAP_MARGIN, h / 2, text_width + 2 * GAP_MARGIN, h / 1.5);
}

QRectF bottom_gap_upward(QSizeF element, double center_x, double text_width)
{
    const double h = element.height();
    return QRectF(center_x - text_width / 2 - GAP_MARGIN, h / 2 - h / 1.5, text_width + 2 * GAP_MARGIN, h / 1.5);
}

Rgba contrast_text_color(const Rgba &background)
{
    const double brightness =
        0.299 * background.value(0) + 0.587 * background.value(1) + 0.114 * background.value(2);
    // Pure blue (0.114) gets white text and pure green (0.587) black; alpha plays no part.
    return brightness < 0.5 ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 1};
}

QList<TextRun> label_runs(const QString &position, const LabelInputs &in)
{
    QList<TextRun> runs;
    if (in.channel_name_position == position && in.show_channel_name && !in.channel_name.isEmpty())
        runs << TextRun{in.channel_name, in.name_color, in.name_font_size};
    if (in.channel_unit_position == position && in.show_channel_unit && !in.channel_unit.isEmpty()) {
        const bool separated = in.show_channel_name && in.channel_name_position == in.channel_unit_position;
        runs << TextRun{(separated ? QStringLiteral(" / ") : QString()) + in.channel_unit, in.unit_color,
                        in.unit_font_size};
    }
    return runs;
}

QString runs_text(const QList<TextRun> &runs)
{
    QString text;
    for (const TextRun &run : runs)
        text += run.text;
    return text;
}

} // namespace brimla::digital
