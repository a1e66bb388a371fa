#pragma once

#include "core/data/sample_buffer.h"

#include <cstddef>
#include <optional>

namespace brimla {

// The x index of one lap on a chart: for each sample the chart shows, in sample order, its x
// (time or distance) and its sample index in the lap's columns. Keys never decrease: a chart
// builds it from the lap's x column leaving out every sample whose x is smaller than the one
// before (or missing), so the lap's own columns stay as they are and every value of every
// channel keeps its own sample index. A repeated x is kept once per sample; a look-up takes the
// first key strictly greater, which is what a map keeping the later index of a repeated key
// answers.
//
// Live laps drop their oldest samples: drop_samples shifts every index down and forgets the
// samples that left, in constant time per entry gone.
class XIndexMap
{
public:
    // Appends the x of sample `index`; false (nothing kept) when x is below the last key or
    // not a number, or the index is not after the last one.
    bool append(double x, std::ptrdiff_t index);
    void clear();
    bool empty() const { return m_keys.empty(); }
    std::size_t size() const { return m_keys.size(); }

    double first_key() const { return m_keys.front(); }
    double last_key() const { return m_keys.back(); }
    double key(std::size_t i) const { return m_keys[i]; }
    std::ptrdiff_t index(std::size_t i) const { return m_samples[i] - m_dropped; }
    std::ptrdiff_t last_index() const { return index(size() - 1); }

    // The sample index at the first key strictly greater than x (a bisection); nothing when no
    // key is.
    std::optional<std::ptrdiff_t> index_after(double x) const;
    // The x of sample `index`: its own when the map holds it, else that of the nearest sample
    // before it the map holds; nothing before the first entry or after the last.
    std::optional<double> x_of(std::ptrdiff_t index) const;

    // `count` samples left the front of the lap: entries of those samples go, the others' indexes
    // fall by `count`.
    void drop_samples(std::ptrdiff_t count);

private:
    SampleBuffer<double> m_keys;
    SampleBuffer<std::ptrdiff_t> m_samples; // running sample numbers
    std::ptrdiff_t m_dropped = 0;           // running number of the lap's sample 0
};

} // namespace brimla
