/*
 * Counts values into equal-width bins. generate_histogram fixes the range and the upper bounds;
 * append_histogram and remove_histogram then adjust single counts through the same binary search
 * in select_bin and leave the bounds as they are.
 */
#include "core/util/histogram.h"

#include "core/util/logger.h"

#include <algorithm>

namespace brimla {

std::optional<Histogram::Result> Histogram::generate_histogram(const QList<double> &values, int bin_count)
{
    if (values.isEmpty())
        return std::nullopt;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    m_min = *lo;
    m_max = *hi;
    const double width = bin_count > 0 ? (m_max - m_min) / bin_count : 0.0;
    m_bin_counts.clear();
    m_bin_maxes.clear();
    for (int i = 0; i < bin_count; ++i) {
        // Values from 0 to 10 in 5 bins give a width of 2 and the upper bounds 2, 4, 6, 8 and 10.
        m_bin_maxes.append(m_min + (i + 1) * width);
        m_bin_counts.append(0);
    }
    for (double v : values)
        m_bin_counts[select_bin(v)] += 1;
    return Result{m_bin_counts, m_bin_maxes};
}

Histogram::Result Histogram::append_histogram(double value)
{
    m_bin_counts[select_bin(value)] += 1;
    return Result{m_bin_counts, m_bin_maxes};
}

Histogram::Result Histogram::remove_histogram(double value)
{
    m_bin_counts[select_bin(value)] -= 1;
    return Result{m_bin_counts, m_bin_maxes};
}

int Histogram::select_bin(double value) const
{
    int bottom = 0;
    int top = int(m_bin_maxes.size()) - 1;
    int mid = -1;
    double lower = m_min;
    double upper = m_max;
    while (bottom <= top) {
        mid = (bottom + top) / 2;
        lower = mid == 0 ? m_min : m_bin_maxes.at(mid - 1);
        upper = m_bin_maxes.at(mid);
        if (value >= upper)
            bottom = mid + 1;
        else if (value < lower)
            top = mid - 1;
        else
            return mid;
    }
    // A value at or above the last bound drives the search up to the last bin, where mid stays: 10
    // in bounds 2 to 10 gives bin 4. Below the minimum, or without bins, this test fails.
    if (mid >= 0 && value >= upper)
        return mid;
    throw HistogramException(format("Histogram value out of range: {} min, max: {},{}", value, lower, upper));
}

} // namespace brimla
