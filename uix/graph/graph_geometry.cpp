/*
 * Computes tick values, axis mappings, the visible and thinned part of a plot, and the triangles
 * of wide lines. tessellate_polyline hands each point with its last two distinct predecessors to
 * tessellate_step, which appends the join and then the quad of the segment to a vector the caller
 * owns. Many range checks are negated comparisons, so that a NaN fails them like a bad value and
 * leads to an early return. A label format is checked before it reaches asprintf.
 */
#include "uix/graph/graph_geometry.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brimla::graph {

namespace {

// Ticks are counted with an index, so a long range does not drift; a range holding more
// ticks than this draws none (the caller widens the spacing long before).
constexpr std::size_t MAX_TICKS = 100000;

// A rim of a round join deviates from the true arc by at most this (pixels); a join whose gap
// is narrower than that at the rim is left out, as it would cover no pixel.
constexpr double JOIN_TOLERANCE = 0.2;

double cross(const QPointF &a, const QPointF &b) { return a.x() * b.y() - a.y() * b.x(); }
double dot(const QPointF &a, const QPointF &b) { return a.x() * b.x() + a.y() * b.y(); }

void add_triangle(std::vector<Vertex> &out, const QPointF &a, const QPointF &b, const QPointF &c)
{
    out.push_back({float(a.x()), float(a.y())});
    out.push_back({float(b.x()), float(b.y())});
    out.push_back({float(c.x()), float(c.y())});
}

double length_of(const QPointF &v) { return std::sqrt(v.x() * v.x() + v.y() * v.y()); }

// The left normal of a direction, `half` long.
QPointF normal_of(const QPointF &direction, double half)
{
    // Divides by the length, so the direction must not be zero; tessellate_step returns or skips
    // the join below 1e-9 before it calls this.
    const double length = length_of(direction);
    return QPointF(-direction.y() / length * half, direction.x() / length * half);
}

// The fan at `centre` that fills the gap between the rims `from` and `to` (both `half` long).
void add_fan(std::vector<Vertex> &out, const QPointF &centre, const QPointF &from, const QPointF &to, double half)
{
    const double angle = std::atan2(cross(from, to), dot(from, to)); // signed, from -> to
    if (half * std::abs(angle) < JOIN_TOLERANCE / 2)
        return;
    // A chord over an angle s falls short of the arc by half * (1 - cos(s / 2)); this is the s
    // that meets the tolerance. With half 1 it is 2 * acos(0.8), about 1.29, so a right-angle turn
    // of 1.57 takes 2 triangles. For a smaller half the argument of acos could drop below -1,
    // hence the fixed half circle.
    const double max_step =
        half > JOIN_TOLERANCE ? 2 * std::acos(1 - JOIN_TOLERANCE / half) : std::numbers::pi;
    const int steps = std::max(1, int(std::ceil(std::abs(angle) / max_step)));
    QPointF previous = from;
    for (int i = 1; i <= steps; ++i) {
        // The last rim point is `to` itself and the others are turned from `from`, so rounding
        // does not add up and the fan ends on the corner of the next quad.
        QPointF next = to;
        if (i < steps) {
            const double a = angle * i / steps;
            next = QPointF(from.x() * std::cos(a) - from.y() * std::sin(a),
                           from.x() * std::sin(a) + from.y() * std::cos(a));
        }
        add_triangle(out, centre, centre + previous, centre + next);
        previous = next;
    }
}

bool is_missing(const QPointF &p) { return std::isnan(p.x()) || std::isnan(p.y()); }

} // namespace

std::vector<Tick> linear_ticks(double major, double minor, double lo, double hi)
{
    std::vector<Tick> ticks;
    if (!(major > 0) || !(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    // A fraction in `minor` is cut off. With major 10, minor 5 and [0, 25] the spacing is 2 and
    // count is 13: ticks 0 to 24, of which 0, 10 and 20 are major.
    const int parts = minor > 1 ? int(minor) : 0;
    const double spacing = parts > 0 ? major / parts : major;
    const double count = std::floor((hi - lo) / spacing) + 1;
    if (!(count <= double(MAX_TICKS)))
        return ticks;
    ticks.reserve(std::size_t(count));
    for (std::size_t i = 0; i < std::size_t(count); ++i)
        ticks.push_back(Tick{lo + double(i) * spacing, parts == 0 || i % std::size_t(parts) == 0});
    return ticks;
}

std::vector<Tick> log_ticks(double decades, double minor, double lo, double hi)
{
    std::vector<Tick> ticks;
    if (!(decades > 0) || !(lo > 0) || !(hi > lo) || !std::isfinite(hi))
        return ticks;
    // The slack keeps a lo that is a whole decade when its logarithm comes out a hair too high.
    // With lo 5, hi 1000, decades 1 and minor 2 the ticks start at 10^1 and step by half a decade:
    // 10, 31.6, 100, 316, 1000.
    const double first = std::ceil(std::log10(lo) - 1e-12);
    const double last = std::log10(hi);
    const int parts = minor > 1 ? int(minor) : 0;
    const double step = parts > 0 ? decades / parts : decades;
    const double count = std::floor((last - first) / step + 1e-9) + 1;
    if (!(count >= 1) || count > double(MAX_TICKS))
        return ticks;
    for (std::size_t i = 0; i < std::size_t(count); ++i)
        ticks.push_back(Tick{std::pow(10.0, first + double(i) * step), parts == 0 || i % std::size_t(parts) == 0});
    return ticks;
}

double readable_major(double major, double range, double pixels)
{
    if (!(major > 0) || !(range > 0) || !(pixels > 0))
        return major;
    double spacing = major;
    // A major of 0.5 over 1000 units on 500 pixels puts ticks 0.25 pixels apart, then 2.5, then
    // 25, so 50 is returned.
    for (int i = 0; i <= 12; ++i) {
        if (spacing / range * pixels >= MIN_MAJOR_TICK_PIXELS)
            return spacing;
        spacing *= 10;
    }
    return 0;
}

double AxisMap::scale() const
{
    const double a = log ? std::log10(lo) : lo;
    const double b = log ? std::log10(hi) : hi;
    const double span = b - a;
    // On a logarithmic axis a bound at or below 0 makes the span infinite or NaN and ends here
    // too. A negative span passes: lo above hi gives an axis that runs backwards.
    if (!(span != 0) || !std::isfinite(span))
        return 1;
    return (pos_hi - pos_lo) / span;
}

double AxisMap::to_pos(double value) const
{
    if (log) {
        if (!(value > 0) || !(lo > 0))
            return pos_lo;
        return pos_lo + (std::log10(value) - std::log10(lo)) * scale();
    }
    return pos_lo + (value - lo) * scale();
}

double AxisMap::to_value(double pos) const
{
    const double s = scale();
    if (log)
        return std::pow(10.0, std::log10(lo) + (pos - pos_lo) / s);
    return lo + (pos - pos_lo) / s;
}

PlotArea padded_area(double width, double height, double padding)
{
    PlotArea area{padding, padding, width - padding, height - padding};
    // Padding above half the size would put right before left: width 20 and padding 15 give 15 and
    // 5, so right is raised to 15.
    area.right = std::max(area.left, area.right);
    area.top = std::max(area.bottom, area.top);
    return area;
}

std::pair<double, double> plot_y_range(std::optional<double> plot_ymin, std::optional<double> plot_ymax,
                                       double graph_ymin, double graph_ymax)
{
    return {plot_ymin.value_or(graph_ymin), plot_ymax.value_or(graph_ymax)};
}

Window visible_window(std::size_t count, const std::function<double(std::size_t)> &x_at, double xmin, double xmax)
{
    if (count == 0)
        return Window{};
    // The number of points whose x is below a value: points come x ascending, so a bisection
    // finds what one pass over all of them would.
    auto below = [&](double value) {
        std::size_t lo = 0, hi = count;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (x_at(mid) < value)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    const std::size_t before_min = below(xmin);
    const std::size_t before_max = below(xmax);
    Window window;
    // For x values 0, 1, 2, 3, 4 and the range [1.5, 2.5], 2 points lie below xmin and 3 below
    // xmax, so start is 1 and end is 3.
    window.start = before_min > 0 ? std::ptrdiff_t(before_min) - 1 : 0;
    window.end = before_max < count ? std::ptrdiff_t(before_max) : std::ptrdiff_t(count) - 1;
    return window;
}

std::ptrdiff_t thinning_stride(const Window &window)
{
    return std::max<std::ptrdiff_t>(1, (window.end - window.start) / THINNING_TARGET);
}

std::vector<std::ptrdiff_t> thinned_indexes(const Window &window, std::ptrdiff_t first_index)
{
    std::vector<std::ptrdiff_t> indexes;
    if (window.end < window.start || window.end < 0)
        return indexes;
    const std::ptrdiff_t stride = thinning_stride(window);
    // A remainder can be negative in C++, hence the second modulo. Start 7, first_index 100 and
    // stride 4 give phase 3, so the first index is 8, whose running number 108 is a multiple of 4.
    const std::ptrdiff_t phase = ((window.start + first_index) % stride + stride) % stride;
    std::ptrdiff_t i = window.start + (phase == 0 ? 0 : stride - phase);
    indexes.reserve(std::size_t((window.end - i) / stride + 1));
    for (; i <= window.end; i += stride)
        indexes.push_back(i);
    return indexes;
}

void tessellate_step(const std::optional<QPointF> &before, const QPointF &previous, const QPointF &current,
                     double width, std::vector<Vertex> &out)
{
    if (is_missing(previous) || is_missing(current) || !(width > 0))
        return;
    const QPointF d = current - previous;
    if (length_of(d) < 1e-9)
        return;
    const double half = width / 2;
    const QPointF n = normal_of(d, half);
    if (before && !is_missing(*before)) {
        const QPointF d0 = previous - *before;
        if (length_of(d0) >= 1e-9) {
            const QPointF n0 = normal_of(d0, half);
            // The gap of a turn opens on the outer side: right of a left turn, left of a right one.
            if (cross(d0, d) > 0)
                add_fan(out, previous, -n0, -n, half);
            else
                add_fan(out, previous, n0, n, half);
        }
    }
    add_triangle(out, previous + n, previous - n, current + n);
    add_triangle(out, previous - n, current - n, current + n);
}

void tessellate_polyline(const std::vector<QPointF> &points, double width, std::vector<Vertex> &out)
{
    // The last two distinct points before the current one: a repeated point adds nothing.
    std::optional<QPointF> before;
    std::optional<QPointF> previous;
    for (const QPointF &p : points) {
        if (is_missing(p)) {
            before.reset();
            previous.reset();
            continue;
        }
        // Leaves `before` and `previous` as they are: moving them on would make both the same
        // place, and the next join would have no direction to start from.
        if (previous && length_of(p - *previous) < 1e-9)
            continue;
        if (previous)
            tessellate_step(before, *previous, p, width, out);
        before = previous;
        previous = p;
    }
}

bool is_number_format(const QString &format)
{
    // Literal text and %% may surround the one conversion, so "%.1f m" passes. "%d", "%f%f" and
    // "%*f" fail, as they would read something other than the single double that is passed.
    static const QRegularExpression pattern(
        QStringLiteral("\\A(?:[^%]|%%)*%[-+ #0]{0,5}[0-9]{0,3}(?:\\.[0-9]{0,3})?[eEfFgG](?:[^%]|%%)*\\z"));
    return format.size() <= 64 && pattern.match(format).hasMatch();
}

QString format_tick_label(const QString &format, double value)
{
    const QString used = is_number_format(format) ? format : QStringLiteral("%g");
    return QString::asprintf(used.toUtf8().constData(), value);
}

} // namespace brimla::graph
