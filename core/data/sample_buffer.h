#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace brimla {

// A contiguous sequence that appends at the back and drops at the front in
// amortised constant time: dropped elements only move an offset, and the storage
// is compacted once the dropped part reaches a quarter of the live part (or an
// eighth when the storage is full), so a sliding window of N elements never holds
// much more than N: storage grows by half the live part only when compacting would
// not free enough room. Elements are contiguous (`data()`), oldest first.
// Compaction and growth move the elements, so hold the buffer (or its owner), never
// pointers into it, across appends.
template <typename T>
class SampleBuffer
{
public:
    SampleBuffer() = default;
    SampleBuffer(std::initializer_list<T> values) : m_data(values) {}
    explicit SampleBuffer(std::vector<T> values) : m_data(std::move(values)) {}

    std::size_t size() const { return m_data.size() - m_offset; }
    bool empty() const { return size() == 0; }

    const T &operator[](std::size_t i) const { return m_data[m_offset + i]; }
    T &operator[](std::size_t i) { return m_data[m_offset + i]; }
    const T &front() const { return m_data[m_offset]; }
    const T &back() const { return m_data.back(); }
    T &back() { return m_data.back(); }

    const T *data() const { return m_data.data() + m_offset; }
    const T *begin() const { return data(); }
    const T *end() const { return m_data.data() + m_data.size(); }

    // `value` may be an element of this buffer (`push_back(back())`): it is copied before
    // the storage is compacted or replaced, as std::vector does.
    void push_back(const T &value)
    {
        if (m_data.size() == m_data.capacity()) {
            T copy(value);
            make_room();
            m_data.push_back(std::move(copy));
            return;
        }
        m_data.push_back(value);
    }

    // Appends, first dropping the oldest element when `window` are held already: a sliding
    // window of `window` elements. The dropped front is reused only when the storage is full
    // (storage grown to half again the live part at most), so a full window moves a few
    // elements per append on average and checks nothing else.
    void push_back_sliding(const T &value, std::size_t window)
    {
        if (size() >= window && !empty())
            ++m_offset;
        if (m_data.size() == m_data.capacity()) {
            T copy(value);
            make_room();
            m_data.push_back(std::move(copy));
            return;
        }
        m_data.push_back(value);
    }

    // Bytes of storage held, dropped slack included.
    std::size_t capacity_bytes() const { return m_data.capacity() * sizeof(T); }

    // Gives back storage beyond the live elements.
    void shrink_to_fit()
    {
        compact();
        m_data.shrink_to_fit();
    }

    // Drops the oldest element; does nothing when empty.
    void pop_front()
    {
        if (empty())
            return;
        ++m_offset;
        if (m_offset == m_data.size()) {
            clear();
        } else if (m_offset >= 64 && m_offset * 4 >= size()) {
            compact();
        }
    }

    void clear()
    {
        m_data.clear();
        m_offset = 0;
    }

    void reserve(std::size_t n) { m_data.reserve(m_offset + n); }

    void assign(std::vector<T> values)
    {
        m_data = std::move(values);
        m_offset = 0;
    }

    std::vector<T> to_vector() const { return std::vector<T>(begin(), end()); }

    bool operator==(const SampleBuffer &other) const
    {
        if (size() != other.size())
            return false;
        for (std::size_t i = 0; i < size(); ++i)
            if (!((*this)[i] == other[i]))
                return false;
        return true;
    }

private:
    void compact()
    {
        if (m_offset == 0)
            return;
        m_data.erase(m_data.begin(), m_data.begin() + std::ptrdiff_t(m_offset));
        m_offset = 0;
    }

    // Called with the storage full: reuses the dropped front when it is large enough,
    // otherwise grows to one and a half times the live part (moving only that part).
    void make_room()
    {
        const std::size_t live = size();
        if (m_offset > 0 && m_offset * 8 >= live) {
            compact();
            return;
        }
        std::vector<T> grown;
        grown.reserve(std::max<std::size_t>(16, live + live / 2 + 1));
        grown.insert(grown.end(), m_data.begin() + std::ptrdiff_t(m_offset), m_data.end());
        m_data = std::move(grown);
        m_offset = 0;
    }

    std::vector<T> m_data;
    std::size_t m_offset = 0;
};

} // namespace brimla
