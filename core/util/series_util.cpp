/*
 * Smooths a series, drops falling values from a list, and rounds numbers to even whole numbers,
 * all without shared state.
 */
#include "core/util/series_util.h"

#include <algorithm>
#include <cmath>

namespace brimla {

QList<double> ema_filter(const QList<double> &values, double alpha)
{
    const long long window = std::max(1LL, (long long)(std::ceil(1.0 / std::max(alpha, 0.0001))));
    QList<double> out;
    out.reserve(values.size());
    double total = 0.0;
    long long count = 0;
    for (double v : values) {
        total += v;
        // total holds window times the last output, so taking that output off before dividing
        // leaves previous + (v - previous) / window.
        if (count >= window)
            total -= out.last();
        else
            ++count;
        out.append(total / double(count));
    }
    return out;
}

QList<double> &remove_decreasing_numbers(QList<double> &values)
{
    qsizetype i = 1;
    while (i < values.size()) {
        if (values.at(i) < values.at(i - 1))
            values.removeAt(i);
        else
            ++i;
    }
    return values;
}

long long round_down_to_even(double number)
{
    // Floor rather than truncation, so -3 gives -4.
    return (long long)(std::floor(number / 2.0)) * 2;
}

long long round_up_to_even(double number)
{
    return (long long)(std::ceil(number / 2.0)) * 2;
}

} // namespace brimla
