/*
 * Turns a channel range, tick interval and dial settings into the numbers and shapes a round gauge
 * is drawn from. No state is kept between calls, so results agree only if callers pass the same
 * inputs along the chain. The interval is first widened to fit the tick limit; tick count and
 * scale values both follow from that step, then come angles, labels and the value at the scale's
 * end, which limits the needle. The remaining functions place sweep arcs, text and needle; arcs
 * become triangle meshes whose rows of offsets and colours are made beforehand.
 */
#include "gauge/analog/analog_geometry.h"
#include "core/util/checked_integer.h"

#include "uix/geometry/geometry.h"

#include <QLocale>
#include <QSize>

#include <cmath>
#include <optional>

namespace brimla::analog {

namespace {

constexpr double PI = 3.14159265359;
constexpr double EPS = 1e-9;

double radians(double degrees) { return degrees * PI / 180.0; }

// floor(x), forgiving the rounding of a quotient such as 0.3 / 0.1; nothing beyond the range
// of a long long (more steps than any scale shows).
std::optional<long long> whole_steps(double x)
{
    return checked_integer<long long>(std::floor(x + EPS * qMax(1.0, std::abs(x))));
}

// The tolerance grows with the number, so beyond about 500000 every value counts as whole.
bool is_whole(double x) { return std::abs(x - std::round(x)) < 1e-6 * qMax(1.0, std::abs(x)); }

// 1, 2, 2.5 or 5 times a power of ten.
bool is_round_step(long long m)
{
    // For example 250 reduces to 2.5 and passes, while 30 reduces to 3 and fails.
    double mantissa = double(m);
    while (mantissa >= 10)
        mantissa /= 10;
    return std::abs(mantissa - 1) < EPS || std::abs(mantissa - 2) < EPS || std::abs(mantissa - 2.5) < EPS ||
           std::abs(mantissa - 5) < EPS;
}

// Decimals a step needs to be written exactly (at most 3).
int step_decimals(double step)
{
    // A step of 0.25 gives 0.25, 2.5, then 25, so it needs two decimals.
    for (int d = 0; d < 3; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (is_whole(scaled))
            return d;
    }
    return 3;
}

} // namespace

QString whole_label(double value)
{
    if (const std::optional<long long> whole = checked_integer<long long>(std::round(value)))
        return QString::number(*whole);
    // Beyond a long long (or not finite): the number's shortest text.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QSizeF drawing_size(QSizeF item_size)
{
    return QSizeF(qMax(MIN_GAUGE_SIZE, item_size.width()), qMax(MIN_GAUGE_SIZE, item_size.height()));
}

double dial_diameter(QSizeF item_size)
{
    const QSizeF size = drawing_size(item_size);
    return qMin(size.width(), size.height());
}

// Angle 0 adds the radius to y and angle 90 adds it to x, so angles run clockwise from the top
// only where y grows upward. append_arc_mesh subtracts the cosine instead, for y growing downward.
QPointF point_at(QPointF center, double r, double angle)
{
    const double a = radians(angle);
    return QPointF(center.x() + r * std::sin(a), center.y() + r * std::cos(a));
}

// The sign is dropped, so 100 to 10 gives 90 just as 10 to 100 does, and fractions of a degree are
// cut off.
int angle_range(double angle_start, double angle_end) { return int(std::trunc(std::abs(angle_end - angle_start))); }

double effective_interval(double min, double max, double interval)
{
    const double step = qMax(0.1, interval);
    const double range = max - min;
    // Written as a negated comparison so that NaN is caught along with empty and reversed ranges.
    if (!(range > 0) || !std::isfinite(range))
        return step;
    const std::optional<long long> k = whole_steps(range / step);
    // k steps need k + 1 ticks. An empty k means too many steps to count, so it also goes on to
    // the widening.
    if (k && *k + 1 <= MAX_MAJOR_TICKS_COUNT)
        return step;
    // Too many ticks: widen to a multiple of the step that divides the range, when it is one.
    const std::optional<long long> steps = checked_integer<long long>(std::round(range / step));
    if (steps && is_whole(range / step)) {
        const long long total = *steps;
        long long fallback = 0;
        // Tries the largest tick count first, but a round step wins over more ticks. With a limit
        // of 21 and 60 steps, 20 divisions would need a factor of 3, so it is only remembered; 12
        // divisions give 5, which is returned.
        for (long long d = MAX_MAJOR_TICKS_COUNT - 1; d >= 2; --d) {
            if (total % d != 0)
                continue;
            if (is_round_step(total / d))
                return step * double(total / d);
            if (!fallback)
                fallback = d;
        }
        if (fallback)
            return step * double(total / fallback);
    }
    // No usable divisor, for example a prime number of steps: spread the most ticks evenly, so the
    // last one still lands on max.
    return range / (MAX_MAJOR_TICKS_COUNT - 1);
}

int major_tick_count(double min, double max, double interval)
{
    const double step = effective_interval(min, max, interval);
    const double range = max - min;
    // Steps beyond counting are more than the most ticks.
    const long long k = std::isfinite(range) ? whole_steps(range / step).value_or(MAX_MAJOR_TICKS_COUNT) : 0;
    // A dial has at least two ticks, even for an empty, reversed or infinite range. A range of 100
    // with step 30 holds 3 whole steps and gets 4 ticks, the last standing for 90.
    const long long n = k >= 2 ? k + 1 : 2;
    return int(qMin<long long>(n, MAX_MAJOR_TICKS_COUNT));
}

QList<double> major_tick_angles(double angle_start, int range, int n)
{
    QList<double> angles;
    // The first and last ticks sit on the two ends of the range: 4 ticks over 270 degrees are 90
    // apart.
    for (int i = 0; i < n; ++i)
        angles << angle_start + i * double(range) / double(qMax(1, n - 1));
    return angles;
}

QList<double> minor_tick_angles(double angle_start, int range, int n, int m)
{
    QList<double> angles;
    if (m < 1 || n < 2)
        return angles;
    // Dividing by m + 1 keeps minor ticks off the major ones: with majors 90 degrees apart and m =
    // 2 they fall at 30 and 60 in each gap.
    const double major_step = double(range) / double(n - 1);
    const double step = major_step / double(m + 1);
    for (int i = 0; i < n - 1; ++i)
        for (int j = 1; j <= m; ++j)
            angles << angle_start + i * major_step + j * step;
    return angles;
}

// May return fewer values than major_tick_count has ticks: a range of 5 with step 10 gives min
// alone, against two ticks. scale_labels and scale_top both allow for this.
QList<double> scale_values(double min, double max, double interval)
{
    QList<double> values;
    const double step = effective_interval(min, max, interval);
    const double range = max - min;
    if (!std::isfinite(range) || range < 0)
        return {min};
    constexpr long long MOST_VALUES = 100000;
    const long long k = whole_steps(range / step).value_or(MOST_VALUES);
    for (long long i = 0; i <= k && i <= MOST_VALUES; ++i) {
        // Multiplied out from min each time, so rounding errors do not add up along the scale.
        double v = min + double(i) * step;
        if (std::abs(v - max) < EPS * qMax(1.0, std::abs(max)) * 1e3)
            v = max; // the widened steps land exactly on max
        values << v;
    }
    return values;
}

QString label_text(double value, double multiplier, int precision, double interval)
{
    double shown = value;
    double step = qMax(0.1, interval);
    // Multipliers of 1 or less are ignored. The step is divided too, so its decimals match what is
    // shown: 1500 with multiplier 1000, interval 500 and precision 0 becomes 1.5 with step 0.5,
    // written "1.5".
    if (multiplier > 1) {
        shown /= multiplier;
        step /= multiplier;
    }
    if (is_whole(shown))
        return whole_label(shown);
    return QString::number(shown, 'f', qBound(0, qMax(precision, step_decimals(step)), 15));
}

QList<ScaleLabel> scale_labels(const QList<double> &values, const QList<double> &major_angles, int range,
                               double multiplier, int precision, double interval)
{
    QList<double> angles = major_angles;
    // On a full circle the last tick falls on the first, so its label is dropped to avoid
    // overprinting.
    if (range >= 360 && !angles.isEmpty())
        angles.removeLast();
    QList<ScaleLabel> labels;
    // Values and angles are paired by position, so both must come from the same range and
    // interval; the shorter list sets the number of labels.
    for (qsizetype i = 0; i < values.size() && i < angles.size(); ++i)
        labels << ScaleLabel{label_text(values[i], multiplier, precision, interval), values[i], angles[i]};
    return labels;
}

// Gives the value at the end of the dial's angle range, so the needle agrees with the labels. For
// 0 to 100 by 30 that is 90, not 100; with ticks and labels both hidden, or too few values, it is
// max.
double scale_top(bool show_major_ticks, bool show_label_markers, const QList<double> &kept_values, int n,
                 double max)
{
    if (!show_major_ticks && !show_label_markers)
        return max;
    if (n - 1 >= 0 && n - 1 < kept_values.size())
        return kept_values[n - 1];
    return max;
}

double needle_angle(double value, double min, double top, double angle_start, int range)
{
    // NaN and both infinities rest at min. The clamp to min comes last, so it wins if top lies
    // below min.
    double v = std::isfinite(value) ? value : min;
    v = qMin(v, top);
    v = qMax(v, min);
    const double span = top - min;
    if (!(span > 0))
        return angle_start;
    // With min 0, top 90, start -135 and range 270, a value of 45 is halfway and gives angle 0.
    return angle_start + (v - min) / span * double(range);
}

QLineF tick_line(QPointF center, double diameter, double angle, double offset, double length)
{
    // The offset is measured inward from the rim, and the tick then runs further inward by its
    // length.
    const double r = diameter / 2 - offset;
    return QLineF(point_at(center, r, angle), point_at(center, r - length, angle));
}

double major_tick_thickness(double diameter, int range, int n, double width_pct)
{
    // Length of the dial's arc in item units. Each tick gets an equal share of it, and width_pct
    // is the fraction of that share, so 1 would fill it.
    const double rim = PI * diameter * range / 360.0;
    return rim / qMax(1, n) * width_pct;
}

double minor_tick_thickness(double diameter, int range, int n, int m, double width_pct)
{
    const double rim = PI * diameter * range / 360.0;
    return rim / qMax(1, n) / qMax(1, m) * width_pct;
}

SweepGeometry sweep_geometry(int index, int count, double diameter, double width_pct, double offset_pct, bool glow)
{
    const double t = width_pct / qMax(1, count) * diameter;
    SweepGeometry g;
    g.thickness = qMax(2.0, t);
    // Later laps move inward. The offset is taken from the diameter, so 2t is one stroke thickness
    // per side, plus the gap.
    const double offset = offset_pct * diameter + index * (2 * t + geometry::dp(5) + (glow ? 0.05 * diameter : 0));
    // This is the stroke's centre line: with diameter 200, t = 10 and no offset it is 190, so the
    // stroke covers radii 90 to 100. The minimum keeps crowded arcs from vanishing or turning
    // negative.
    g.diameter = qMax(5.0, diameter - offset - g.thickness);
    return g;
}

double glow_fringe(double diameter) { return 0.075 * diameter; }

const QList<int> &glow_alpha_profile()
{
    static const QList<int> profile{13, 0, 26, 64, 115, 255, 115, 64, 26, 13, 0};
    return profile;
}

QList<StrokeRow> solid_stroke_rows(double half, double fringe, const QColor &color)
{
    QColor clear = color;
    clear.setAlpha(0);
    // The fade is centred on each edge: half 5 and fringe 1 give rows at -5.5, -4.5, 4.5 and 5.5.
    // Clamping at 0 keeps the rows in order when the stroke is thinner than the fringe.
    const double inner = qMax(0.0, half - fringe / 2);
    const double outer = half + fringe / 2;
    return {{-outer, clear}, {-inner, color}, {inner, color}, {outer, clear}};
}

QList<StrokeRow> glow_stroke_rows(double half, const QColor &color, const QList<int> &alphas)
{
    const int texels = int(alphas.size());
    QList<StrokeRow> rows;
    for (int t = 0; t < texels; ++t) {
        QColor c = color;
        c.setAlphaF(color.alphaF() * alphas[t] / 255.0);
        // Rows sit at the middle of equal bands across the stroke, so the outermost ones stop half
        // a band short of its edges.
        rows.append({-half + (t + 0.5) * 2 * half / texels, c});
    }
    return rows;
}

void append_arc_mesh(std::vector<MeshVertex> &vertices, std::vector<quint16> &indices, QPointF center, double radius,
                     double from, double span, const QList<StrokeRow> &rows)
{
    if (rows.size() < 2 || !(span > 0))
        return;
    // At most 2 degrees per segment keeps the polygon looking round; 270 degrees take 135
    // segments.
    const int steps = qMax(1, int(std::ceil(span / 2.0)));
    // Indices start from the vertices already present, so several arcs can share one mesh. The
    // size check precedes any append, leaving both vectors untouched when it refuses.
    const std::size_t first = vertices.size();
    if (first + std::size_t(steps + 1) * std::size_t(rows.size()) > 65535)
        return; // more than one index type holds; never reached by a gauge's few arcs
    for (int j = 0; j <= steps; ++j) {
        const double a = radians(from + span * j / steps);
        const double sx = std::sin(a), cy = std::cos(a);
        for (const StrokeRow &row : rows) {
            // Rows reaching past the centre collapse onto it instead of appearing on the opposite
            // side.
            const double r = qMax(0.0, radius + row.offset);
            // Colour channels are stored already multiplied by alpha, so a red of 255 at alpha 128
            // is stored as 128.
            const double alpha = row.color.alphaF();
            vertices.push_back(MeshVertex{float(center.x() + r * sx), float(center.y() - r * cy),
                                          (unsigned char)std::lround(row.color.red() * alpha),
                                          (unsigned char)std::lround(row.color.green() * alpha),
                                          (unsigned char)std::lround(row.color.blue() * alpha),
                                          (unsigned char)row.color.alpha()});
        }
    }
    const int n = int(rows.size());
    for (int j = 0; j < steps; ++j) {
        for (int k = 0; k + 1 < n; ++k) {
            // a and b are neighbouring rows at one step, c and d the same rows at the next; two
            // triangles fill the cell. With 4 rows and first = 0, j = 1 and k = 2 give 6, 7, 10
            // and 11.
            const quint16 a = quint16(first + std::size_t(j * n + k));
            const quint16 b = quint16(a + 1);
            const quint16 c = quint16(a + n);
            const quint16 d = quint16(c + 1);
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    }
}

// Offset 0.5 centres the text. At 0 its right edge lies a quarter diameter left of the centre, at
// 1 its left edge lies as far to the right; y works alike.
QPointF central_text_origin(QPointF center, double diameter, QSizeF size, QPointF offsets)
{
    const double w = size.width();
    const double h = size.height();
    return QPointF(center.x() - w / 2 - (diameter / 2 + w) * (0.5 - offsets.x()),
                   center.y() - h / 2 - (diameter / 2 + h) * (0.5 - offsets.y()));
}

double central_text_fit_scale(QPointF center, double diameter, QSizeF size, QPointF offsets, QSizeF room)
{
    // Along one axis the text's low edge is a - n (1 - o) and its high edge a + n o for a text of
    // extent n: each edge that moves outward as the text grows bounds n.
    const auto largest = [](double c, double d, double o, double extent, double limit) {
        const double a = c - (d / 2) * (0.5 - o);
        double n = extent;
        // An edge that does not move outward sets no bound, which also avoids dividing by zero.
        // With centre 100, offset 0.5, extent 300 and room 200, both edges allow 200, so the scale
        // is 2/3.
        if (1 - o > 0)
            n = qMin(n, a / (1 - o));
        if (o > 0)
            n = qMin(n, (limit - a) / o);
        return n;
    };
    double scale = 1;
    if (size.width() > 0)
        scale = qMin(scale, largest(center.x(), diameter, offsets.x(), size.width(), room.width()) / size.width());
    if (size.height() > 0)
        scale = qMin(scale, largest(center.y(), diameter, offsets.y(), size.height(), room.height()) / size.height());
    // One scale serves both axes to keep the text's proportions. The floor of 0.1 takes priority
    // over fitting, so very long text can still overrun the room.
    return qMax(0.1, scale);
}

QList<QPointF> needle_corners(QPointF center, QSizeF size, double offset, double angle)
{
    const double a = radians(angle);
    const QPointF axis(std::sin(a), std::cos(a));
    const QPointF across(std::cos(a), -std::sin(a));
    const QPointF foot = center + axis * offset;
    const QPointF half = across * (size.width() / 2);
    const QPointF along = axis * size.height();
    // The order goes round the rectangle from the foot to the far end and back. Directions follow
    // point_at, with y growing upward; a negative offset puts the foot behind the centre.
    return {foot - half, foot + half, foot + half + along, foot - half + along};
}

QSize fit_within(QSize image, QSizeF bounds)
{
    if (image.isEmpty() || !(bounds.width() >= 1) || !(bounds.height() >= 1))
        return {};
    const double scale =
        qMin(1.0, qMin(bounds.width() / double(image.width()), bounds.height() / double(image.height())));
    // The small addition stops rounding from costing a pixel. Images are never enlarged: 400 by
    // 200 within 100 by 100 becomes 100 by 50, while 1000 by 1 would lose its height and gives an
    // empty size.
    const QSize fitted(int(std::floor(image.width() * scale + 1e-6)), int(std::floor(image.height() * scale + 1e-6)));
    if (fitted.width() < 1 || fitted.height() < 1)
        return {};
    return fitted;
}

} // namespace brimla::analog
