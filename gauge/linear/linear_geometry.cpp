/*
 * Turns an element's size, a scale's range and the settings into numbers ready for drawing. The
 * functions keep no state between calls. value_fraction is the common base: needle_x scales it to
 * pixels, and build_scale and sweep_geometry both place through needle_x, so a tick, the needle
 * and the end of the bar agree for the same value. sweep_geometry feeds active_extent, which cuts
 * the result to the bar. Most positions count upward, but append_bar_mesh and grid_cells work in
 * item coordinates, so a caller has to convert in between.
 */
#include "gauge/linear/linear_geometry.h"

#include "gauge/base/gauge_images.h"
#include "uix/geometry/geometry.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace brimla::linear {

QSizeF drawing_size(QSizeF item_size) { return analog::drawing_size(item_size); }

QSizeF grid_size(QSizeF item_size, bool vertical)
{
    const QSizeF size = drawing_size(item_size);
    return vertical ? size.transposed() : size;
}

// For a vertical item of 100 x 300 the grid is 300 x 100: grid point (0, 0) lands on (100, 0), the
// bottom right corner, and (300, 100) on (0, 300), the top left.
QPointF grid_to_gauge(QPointF grid_point, QSizeF item_size, bool vertical)
{
    if (!vertical)
        return grid_point;
    return QPointF(drawing_size(item_size).width() - grid_point.y(), grid_point.x());
}

double effective_interval(double min, double max, double interval)
{
    return analog::effective_interval(min, max, interval);
}

int major_ticks_count(double min, double max, double interval) { return analog::major_tick_count(min, max, interval); }

double value_fraction(double value, double min, double max, bool reversed)
{
    const double range = max - min;
    // Written as !(range > 0) so that a NaN bound is caught too. The return comes before the
    // mirroring, so a scale without a range answers 0 even when reversed.
    if (!(range > 0) || !std::isfinite(range))
        return 0;
    // A NaN or infinite value counts as the start of the scale, which is 1 once reversed. For 25
    // in 0 .. 100 the result is 0.25, or 0.75 reversed.
    double n = std::isfinite(value) ? (value - min) / range : 0.0;
    n = qBound(0.0, n, 1.0);
    return reversed ? 1 - n : n;
}

double needle_x(double value, double min, double max, double width, bool reversed)
{
    return value_fraction(value, min, max, reversed) * width;
}

ElementSizes element_sizes(QSizeF element, const LinearVisualSettings &v, int major_count)
{
    const double w = element.width(), h = element.height();
    const double s = qMin(w, h);
    // Kept at 1 or more because the minor thickness divides by its square.
    const int n = qMax(1, major_count);
    const int m = v.minor_ticks_count;
    ElementSizes z;
    z.major_length = h * v.major_ticks_length_pct;
    z.major_thickness = w * v.major_ticks_thickness_pct / 5;
    z.major_offset = h * v.major_ticks_offset_pct;
    z.minor_length = h * v.minor_ticks_length_pct;
    z.minor_offset = h * v.minor_ticks_offset_pct;
    // Minor ticks thin out as the scale fills up. Width 400, 5 major ticks, 4 minor ticks and 0.02
    // give 2 * 400 / 25 * 0.02 / 2 = 0.32 pixels. Up to two minor ticks leave the last divisor at
    // 1.
    z.minor_thickness = 2 * w / double(n * n) * v.minor_ticks_thickness_pct / qMax(1.0, m / 2.0);
    z.label_offset = s * v.label_markers_offset_pct;
    z.label_font_size = h * v.label_markers_font_size_pct;
    z.needle_size = QSizeF(h * v.needle_size_pct.value(0), h * v.needle_size_pct.value(1));
    z.needle_offset = h * v.needle_offset_pct;
    z.value_font_size = s * v.central_markers_font_size_pct.value(0);
    z.name_font_size = s * v.central_markers_font_size_pct.value(1);
    return z;
}

namespace {

// The tolerance absorbs rounding left by a multiplication or division; above 1 it grows with the
// number.
bool is_whole(double x) { return std::abs(x - std::round(x)) < 1e-6 * qMax(1.0, std::abs(x)); }

// The decimals a number needs to be written exactly, at most `most`.
int decimals_needed(double x, int most)
{
    // 2.25 fails at 0 and 1 decimals (2.25, 22.5) and passes at 2 (225). A third never passes and
    // answers `most`.
    for (int d = 0; d < most; ++d)
        if (is_whole(x * std::pow(10.0, d)))
            return d;
    return most;
}

} // namespace

QString label_text(double value, double multiplier, int precision)
{
    // The test above 1 also keeps a multiplier of 0 out of the division.
    const double shown = multiplier > 1 ? value / multiplier : value;
    if (!std::isfinite(shown))
        return QString::number(shown);
    if (is_whole(shown))
        return analog::whole_label(shown);
    // At least `precision` decimals, and as many as the value needs (2.5 reads "2.5", never "2").
    return QString::number(shown, 'f', qBound(0, qMax(precision, decimals_needed(shown, 6)), 15));
}

Scale build_scale(double min, double max, double interval, int minor_count, double multiplier, int precision,
                  double width, double major_thickness, bool reversed)
{
    Scale scale;
    // Ticks are held t away from both ends while the width exceeds 2t; in a narrower element
    // qBound's limits would cross, so they share the middle. With width 400 and t 4, a tick at 400
    // stands at 396.
    const double t = major_thickness;
    // A tick held inside the element so that it shows whole.
    auto held = [&](double x) { return width > 2 * t ? qBound(t, x, width - t) : width / 2; };
    const double range = max - min;
    QList<double> free_x; // unheld positions, for the minor ticks
    QList<double> values;
    if (!(range > 0) || !std::isfinite(range)) {
        values = {min};
        // Labels pair with ticks by index, so the end where the minimum belongs comes first: x =
        // width when reversed.
        free_x = reversed ? QList<double>{width, 0.0} : QList<double>{0.0, width};
    } else {
        values = analog::scale_values(min, max, interval);
        for (double v : values)
            free_x << needle_x(v, min, max, width, reversed);
        // An interval wider than the range yields a single value; this second tick closes the
        // scale and gets no label.
        if (free_x.size() < 2)
            free_x << needle_x(max, min, max, width, reversed);
    }
    for (double x : free_x)
        scale.major_x << held(x);
    // Measured between unheld positions, since held end ticks would squeeze the first and last
    // gaps. Between 0 and 100, 4 minor ticks stand at 20, 40, 60 and 80; on a reversed scale b - a
    // is negative and the same formula runs leftward.
    if (minor_count >= 1) {
        for (qsizetype k = 0; k + 1 < free_x.size(); ++k) {
            const double a = free_x[k], b = free_x[k + 1];
            for (int j = 1; j <= minor_count; ++j)
                scale.minor_x << a + (b - a) * j / (minor_count + 1);
        }
    }
    for (qsizetype k = 0; k < values.size() && k < scale.major_x.size(); ++k)
        scale.labels << ScaleLabel{label_text(values[k], multiplier, precision), values[k], scale.major_x[k]};
    return scale;
}

SweepGeometry sweep_geometry(QSizeF element, double min, double max, double value, bool reversed,
                             const SweepLineProperties &props)
{
    const double w = element.width(), h = element.height();
    SweepGeometry g;
    const double thickness = props.thickness_pct * h;
    const double offset = props.offset_pct * h;
    // However thin the setting, the bar stays 2 pixels thick. Adding the half-width to the offset
    // below puts the bar's bottom edge, not its centre, at the offset.
    g.half_width = qMax(1.0, thickness / 2);
    g.center_y = g.half_width + offset;
    g.fringe = geometry::dp(props.glow ? 20 : 2.5);
    const double range = max - min;
    // Left unclamped: for -50 .. 150 over 400 pixels zero lies at 100 (300 reversed), for 20 ..
    // 120 at -80.
    double z = range > 0 ? (0 - min) / range * w : 0;
    g.x0 = 0;
    g.length = w;
    if (reversed) {
        g.x0 = w;
        g.length = -w;
        z = w - z;
    }
    g.needle_x = needle_x(value, min, max, w, reversed);
    g.zero_x = range > 0 ? z : g.needle_x; // no range: no active part
    return g;
}

std::pair<double, double> active_extent(const SweepGeometry &sweep)
{
    // A reversed bar has a negative length, so its ends are sorted first. With zero_x -80 and
    // needle_x 200 on a 400 pixel bar the extent is 0 .. 200.
    const double bar_lo = qMin(sweep.x0, sweep.x0 + sweep.length);
    const double bar_hi = qMax(sweep.x0, sweep.x0 + sweep.length);
    const double lo = qBound(bar_lo, qMin(sweep.zero_x, sweep.needle_x), bar_hi);
    const double hi = qBound(bar_lo, qMax(sweep.zero_x, sweep.needle_x), bar_hi);
    return {lo, hi};
}

void append_bar_mesh(std::vector<analog::MeshVertex> &vertices, std::vector<quint16> &indices, double x_from,
                     double x_to, double center_y, const QList<analog::StrokeRow> &rows)
{
    if (rows.size() < 2 || !(x_to > x_from))
        return;
    const std::size_t first = vertices.size();
    // Indices are 16 bits wide. A stroke that would not fit is dropped before anything is
    // appended, so both arrays stay consistent.
    if (first + 2 * std::size_t(rows.size()) > 65535)
        return;
    for (double x : {x_from, x_to}) {
        for (const analog::StrokeRow &row : rows) {
            // Colours are stored premultiplied by alpha: red 200 at half alpha becomes 100.
            const double alpha = row.color.alphaF();
            vertices.push_back(analog::MeshVertex{float(x), float(center_y - row.offset),
                                                  (unsigned char)std::lround(row.color.red() * alpha),
                                                  (unsigned char)std::lround(row.color.green() * alpha),
                                                  (unsigned char)std::lround(row.color.blue() * alpha),
                                                  (unsigned char)row.color.alpha()});
        }
    }
    const int n = int(rows.size());
    // The vertices hold all rows at x_from, then all at x_to, so a row's other end lies n further.
    // With 3 rows and first 0, the first strip uses 0, 1, 3 and 1, 4, 3.
    for (int k = 0; k + 1 < n; ++k) {
        const quint16 a = quint16(first + std::size_t(k));
        const quint16 b = quint16(a + 1);
        const quint16 c = quint16(a + n);
        const quint16 d = quint16(c + 1);
        indices.insert(indices.end(), {a, b, c, b, d, c});
    }
}

QList<QRectF> grid_cells(QSizeF grid, int columns, int rows, int count, double spacing)
{
    QList<QRectF> cells;
    if (count < 1)
        return cells;
    columns = qMax(1, columns);
    Q_UNUSED(rows); // rows without an element take no space; more elements than cells add rows
    // Five elements in 4 columns use 4 columns and 2 rows; two elements use 2 columns and share
    // the full width.
    const int used_columns = qMin(count, columns);
    const int used_rows = (count + columns - 1) / columns;
    const double w = qMax(0.0, (grid.width() - spacing * (used_columns - 1)) / used_columns);
    const double h = qMax(0.0, (grid.height() - spacing * (used_rows - 1)) / used_rows);
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, column = i % columns;
        cells << QRectF(column * (w + spacing), row * (h + spacing), w, h);
    }
    return cells;
}

double label_bottom(double height, double extent, double offset, double a)
{
    // The outer minimum wins: height 100, extent 20 and offset 90 give 80, keeping the label's top
    // inside.
    return qMin(height - extent, qMax(0.0, offset - a));
}

QList<qsizetype> spaced_labels(const QList<std::pair<double, double>> &given, double gap)
{
    // A reversed scale runs from right to left: measured from its far end it runs as usual.
    QList<std::pair<double, double>> spans = given;
    // Negating and swapping each span keeps its index, so the answer still refers to `given`:
    // (380, 400), (0, 20) becomes (-400, -380), (-20, 0).
    if (spans.size() > 1 && spans.first().first > spans.last().first)
        for (auto &span : spans)
            span = {-span.second, -span.first};
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < spans.size(); ++i)
        if (kept.isEmpty() || spans[i].first >= spans[kept.last()].second + gap)
            kept << i;
    const qsizetype last = spans.size() - 1;
    // The test for last <= 0 must come first, because `kept` is empty when there are no spans.
    if (last <= 0 || kept.last() == last)
        return kept;
    // The end of the scale is labelled: it replaces the kept labels it would touch.
    while (kept.size() > 1 && spans[last].first < spans[kept.last()].second + gap)
        kept.removeLast();
    // Fails when the last label would touch the first, which then stays. With gap 4, spans 0-20,
    // 30-50 and 52-72 keep the first and the last.
    if (spans[last].first >= spans[kept.last()].second + gap)
        kept << last;
    return kept;
}

QPointF central_text_origin(QSizeF element, QSizeF extent, QPointF offsets)
{
    // Offsets share out the free space: 0 is left or bottom, 0.5 centred, 1 right or top.
    return QPointF((element.width() - extent.width()) * offsets.x(), (element.height() - extent.height()) * offsets.y());
}

QRectF needle_rect(double x, double offset, QSizeF size)
{
    return QRectF(x - size.width() / 2, offset, size.width(), size.height());
}

QString font_file_path(const QString &name, const QString &base_dir)
{
    if (name.isEmpty())
        return QString();
    QString path = name;
    if (QFileInfo(path).isRelative()) {
        if (base_dir.isEmpty())
            return QString();
        path = QDir(base_dir).filePath(name);
    }
    const QFileInfo file(path);
    // Folders and missing files fail isFile. The suffix is compared in lower case, so ".TTF"
    // passes, and a file of exactly the cap is accepted.
    if (!file.isFile() || file.suffix().toLower() != QLatin1String("ttf") || file.size() > gauge_images::MAX_FONT_BYTES)
        return QString();
    return file.absoluteFilePath();
}

} // namespace brimla::linear
