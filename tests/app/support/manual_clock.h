/*
 * Replaces real timers with ones driven by a millisecond counter that starts at 0. Timers enter
 * the clock's list when built, get a due time from start(), and have their callbacks run inside
 * advance(), on the caller's stack.
 */
#pragma once

#include "app/util/timer_factory.h"

#include <QList>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace brimla::testing {

// A clock that moves only when the test says so. Timers made by it fire in
// order of their due time while advance() passes that time.
class ManualClock : public TimerFactory
{
public:
    class ManualTimer : public Timer
    {
    public:
        ManualTimer(ManualClock *clock, int interval, bool single_shot, std::function<void()> fired)
            : m_clock(clock), m_interval(interval), m_single_shot(single_shot), m_fired(std::move(fired))
        {
            // The list holds plain pointers and the destructor takes this one out again, so the
            // clock must outlive its timers.
            m_clock->m_timers.append(this);
        }
        ~ManualTimer() override { m_clock->m_timers.removeAll(this); }
        void start() override
        {
            m_active = true;
            m_due = m_clock->m_now + m_interval;
            // Starting again moves a timer behind others due at the same time.
            m_order = ++m_clock->m_order;
        }
        void stop() override { m_active = false; }
        bool is_active() const override { return m_active; }

        ManualClock *m_clock;
        int m_interval;
        bool m_single_shot;
        std::function<void()> m_fired;
        bool m_active = false;
        qint64 m_due = 0;
        quint64 m_order = 0;
    };

    std::unique_ptr<Timer> make_timer(int interval_ms, bool single_shot,
                                      std::function<void()> fired) override
    {
        return std::make_unique<ManualTimer>(this, interval_ms, single_shot, std::move(fired));
    }

    qint64 now() const { return m_now; }

    // Moves time forward by ms, firing every timer that falls due on the way.
    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        // Searched afresh each round, because a callback may start, stop or destroy timers.
        for (;;) {
            ManualTimer *next = nullptr;
            for (ManualTimer *t : std::as_const(m_timers)) {
                if (!t->m_active || t->m_due > target)
                    continue;
                if (!next || t->m_due < next->m_due
                    || (t->m_due == next->m_due && t->m_order < next->m_order))
                    next = t;
            }
            if (!next)
                break;
            // Set before the callback, so a timer started there counts from this due time: a 100
            // ms single shot that restarts itself fires at 100 and 200 during advance(250).
            m_now = next->m_due;
            if (next->m_single_shot) {
                next->m_active = false;
            } else {
                // At least 1 ms on, or a repeating timer with interval 0 would stay due and the
                // loop would never end; started at 0, it fires four times in advance(3).
                next->m_due += std::max(1, next->m_interval);
            }
            auto fired = next->m_fired; // the callback may destroy the timer
            if (fired)
                fired();
        }
        m_now = target;
    }

    int active_timers() const
    {
        return int(std::count_if(m_timers.cbegin(), m_timers.cend(),
                                 [](const ManualTimer *t) { return t->m_active; }));
    }

private:
    friend class ManualTimer;
    QList<ManualTimer *> m_timers;
    qint64 m_now = 0;
    quint64 m_order = 0;
};

} // namespace brimla::testing
