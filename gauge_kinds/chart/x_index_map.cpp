/*
 * Holds two parallel buffers, the x keys and running sample numbers that are not renumbered when
 * the front of the lap goes. An index is turned into a running number by adding m_dropped and back
 * by subtracting it. Appending keeps both buffers sorted, which the bisections rely on.
 */
#include "gauge_kinds/chart/x_index_map.h"

#include <cmath>

namespace brimla {

bool XIndexMap::append(double x, std::ptrdiff_t index)
{
    if (!std::isfinite(x))
        return false;
    const std::ptrdiff_t sample = index + m_dropped;
    // An equal x is accepted, an equal index is not.
    if (!m_keys.empty() && (x < m_keys.back() || sample <= m_samples.back()))
        return false;
    m_keys.push_back(x);
    m_samples.push_back(sample);
    return true;
}

void XIndexMap::clear()
{
    m_keys.clear();
    m_samples.clear();
    m_dropped = 0;
}

std::optional<std::ptrdiff_t> XIndexMap::index_after(double x) const
{
    std::size_t lo = 0, hi = m_keys.size();
    // Keys before lo are at most x, those from hi on are greater. For keys 1, 2, 2, 5 and x = 2 it
    // ends at entry 3.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_keys[mid] > x)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo >= m_keys.size())
        return std::nullopt;
    return index(lo);
}

std::optional<double> XIndexMap::x_of(std::ptrdiff_t index) const
{
    if (m_keys.empty())
        return std::nullopt;
    const std::ptrdiff_t sample = index + m_dropped;
    if (sample < m_samples.front() || sample > m_samples.back())
        return std::nullopt;
    // The last entry whose sample is not after the one asked for.
    std::size_t lo = 0, hi = m_samples.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_samples[mid] > sample)
            hi = mid;
        else
            lo = mid + 1;
    }
    // The range check above guarantees that at least one entry qualifies, so lo is 1 or more.
    return m_keys[lo - 1];
}

void XIndexMap::drop_samples(std::ptrdiff_t count)
{
    if (count <= 0)
        return;
    m_dropped += count;
    while (!m_samples.empty() && m_samples.front() < m_dropped) {
        m_samples.pop_front();
        m_keys.pop_front();
    }
}

} // namespace brimla
