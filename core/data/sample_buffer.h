#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace brimla {

// A contiguous sequence that appends at the back and drops at the front in
// amortised constant time: dropped elements only move an offset, and the storage
// is compacted once the dropped part outgrows the live part. Elements are
// contiguous (`data()`), oldest first. Compaction and growth move the elements, so
// hold the buffer (or its owner), never pointers into it, across appends.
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

    void push_back(const T &value) { m_data.push_back(value); }

    // Drops the oldest element; does nothing when empty.
    void pop_front()
    {
        if (empty())
            return;
        ++m_offset;
        if (m_offset == m_data.size()) {
            clear();
        } else if (m_offset >= 64 && m_offset * 2 >= m_data.size()) {
            m_data.erase(m_data.begin(), m_data.begin() + std::ptrdiff_t(m_offset));
            m_offset = 0;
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
    std::vector<T> m_data;
    std::size_t m_offset = 0;
};

} // namespace brimla
