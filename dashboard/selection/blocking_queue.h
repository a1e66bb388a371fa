#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace brimla {

// An unbounded thread-safe FIFO with a timed wait. close() wakes every waiter for good, so a
// thread that waits on it stops promptly when its owner goes.
template <typename T>
class BlockingQueue
{
public:
    void put(T value)
    {
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(value));
        }
        m_ready.notify_one();
    }

    // The oldest item; nothing when `seconds` pass without one or the queue is closed.
    std::optional<T> get(double seconds)
    {
        std::unique_lock lock(m_mutex);
        const auto timeout = std::chrono::duration<double>(seconds);
        m_ready.wait_for(lock, timeout, [this] { return m_closed || !m_items.empty(); });
        if (m_closed || m_items.empty())
            return std::nullopt;
        T value = std::move(m_items.front());
        m_items.pop_front();
        return value;
    }

    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_all();
    }

    bool closed() const
    {
        std::lock_guard lock(m_mutex);
        return m_closed;
    }

    std::size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_items.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<T> m_items;
    bool m_closed = false;
};

} // namespace brimla
