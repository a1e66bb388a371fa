/*
 * Stateless arithmetic for the chart marker: where the value table stands, how a zoom or pan
 * changes the visible range, and how a value is written as text. Vertical table positions are
 * measured upward from the gauge's bottom. The range functions return no value when the request
 * can't be met, which tells the caller to keep its present range.
 */
#include "gauge_kinds/chart/chart_marker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace brimla::chart {

TablePlace place_value_table(double x, std::optional<double> y, const QSizeF &gauge, const QSizeF &table,
                             double current_y, double offset)
{
    TablePlace place;
    double height_pos = current_y;
    if (y) {
        const double lower = TABLE_MARGIN;
        const double upper = gauge.height() - table.height() - TABLE_MARGIN;
        // On a phone the table floats above the finger, or below it near the top.
        if (offset > 0 && *y > upper - offset / 2)
            offset = -(offset + table.height());
        height_pos = std::max(lower, std::min(*y + offset, upper));
    }
    const auto [left, right_side] = table_left(x, gauge.width(), table.width());
    place.right_side = right_side;
    place.position = QPointF(left, height_pos);
    return place;
}

std::pair<double, bool> table_left(double x, double gauge_width, double table_width)
{
    const bool right = x <= gauge_width / 2;
    double left = right ? x + TABLE_MARGIN : x - table_width - TABLE_MARGIN;
    // Wider than the room on its side: held inside the gauge (the side with more room is the one
    // it stands on already).
    left = std::min(left, gauge_width - table_width - TABLE_MARGIN);
    // Applied last, so a table wider than the gauge keeps its left edge in view and overflows on
    // the right.
    left = std::max(left, TABLE_MARGIN);
    return {left, right};
}

// The x under pct stays in place until an edge is clamped to the data. For a range of 0 to 1000,
// max_x 1000, scaling 0.01 and pct 0.2, the steps are 50 and 12.5; narrowing gives 12.5 to 950,
// and 12.5 + 0.2 × 937.5 is still 200.
std::optional<Range> wheel_zoom(const Range &range, double max_x, double pct, bool widen, double scaling)
{
    // At 0 or 1 one of the steps would divide by zero; the negated test also turns NaN away.
    if (!(pct > 0 && pct < 1))
        return std::nullopt;
    const double s = max_x * scaling;
    const double right_step = s / pct;
    const double left_step = s / (1 - pct);
    Range r = range;
    if (widen) {
        r.x += right_step;
        r.offset -= left_step;
    } else if (r.offset < r.x) {
        r.x -= right_step;
        r.offset += left_step;
    }
    r.x = std::min(r.x, max_x);
    r.offset = std::max(r.offset, 0.0);
    if (!std::isfinite(r.x) || !std::isfinite(r.offset))
        return std::nullopt;
    return r;
}

std::optional<Range> pinch_zoom(const Range &start, double max_x, double scaling, double distance_change,
                                double width, double pct)
{
    if (!(pct > 0 && pct < 1))
        return std::nullopt;
    const double s = max_x * scaling;
    // With max_x 10000, scaling 1e-07, width 800 and fingers 100 further apart, delta is 100 × 800
    // × 0.001 = 80. At pct 0.5 a range of 2000 to 8000 becomes 2160 to 7840; fingers moving
    // together make delta negative and widen it.
    const double delta = distance_change * width * s;
    Range r{start.offset + delta / (1 - pct), start.x - delta / pct};
    r.x = std::min(r.x, max_x);
    r.offset = std::max(r.offset, 0.0);
    // Fingers spread so far that the range would turn over: it stays where it was, within the
    // data, rather than standing beyond it.
    if (!(r.x > r.offset) || !std::isfinite(r.x) || !std::isfinite(r.offset))
        return std::nullopt;
    return r;
}

std::optional<Range> pan(const Range &range, double max_x, double step)
{
    const Range moved{range.offset + step, range.x + step};
    // A step past either edge is refused whole rather than shortened, so a pan never changes the
    // range's width.
    if (!std::isfinite(step) || moved.x > max_x || moved.offset < 0)
        return std::nullopt;
    return moved;
}

double pan_step(double pixels, const Range &range, double plot_width)
{
    if (!(plot_width > 0))
        return 0;
    // Dragging 40 pixels over a plot 800 wide showing 400 units moves the range by 20.
    return pixels * (range.x - range.offset) / plot_width;
}

QString format_marker_value(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    // d[.ddd]e±XX: the shortest digits that read back as the value, and the exponent.
    const std::size_t e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    std::string mantissa = text.substr(0, e);
    const bool negative = !mantissa.empty() && mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    std::string out;
    // Exponents from −4 to 15 are written out in full, others in scientific form with at least two
    // exponent digits: 1e16 gives 1e+16.
    if (exponent < -4 || exponent >= 16) {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        const std::string digits_of_exponent = std::to_string(std::abs(exponent));
        out += std::string("e") + (exponent < 0 ? '-' : '+') + (digits_of_exponent.size() < 2 ? "0" : "") +
               digits_of_exponent;
    } else if (exponent < 0) {
        // 0.00012 has the digits 12 and exponent −4, so three zeros go in between.
        out = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        const std::size_t whole = std::size_t(exponent) + 1;
        // Whole numbers are padded with zeros and end in .0, so 100 gives 100.0; 1234.5 has
        // exponent 3 and is split after four digits.
        if (digits.size() <= whole)
            out = digits + std::string(whole - digits.size(), '0') + ".0";
        else
            out = digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return QString::fromStdString((negative ? "-" : "") + out);
}

} // namespace brimla::chart
