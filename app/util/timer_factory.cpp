#include "app/util/timer_factory.h"

#include <QTimer>

namespace brimla {

namespace {
class QtTimer : public Timer
{
public:
    QtTimer(int interval_ms, bool single_shot, std::function<void()> fired)
        : m_timer(new QTimer), m_fired(std::move(fired))
    {
        m_timer->setInterval(interval_ms);
        m_timer->setSingleShot(single_shot);
        QObject::connect(m_timer, &QTimer::timeout, [this] {
            // A copy: the callback may destroy this timer.
            auto fired = m_fired;
            if (fired)
                fired();
        });
    }
    // The owner may drop a timer from inside its own callback: the QTimer goes
    // away on a later turn of the loop, never while it is still delivering.
    ~QtTimer() override
    {
        m_timer->stop();
        QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
        m_timer->deleteLater();
    }
    void start() override { m_timer->start(); }
    void stop() override { m_timer->stop(); }
    bool is_active() const override { return m_timer->isActive(); }

private:
    QTimer *m_timer;
    std::function<void()> m_fired;
};
} // namespace

std::unique_ptr<Timer> QtTimerFactory::make_timer(int interval_ms, bool single_shot,
                                                  std::function<void()> fired)
{
    return std::make_unique<QtTimer>(interval_ms, single_shot, std::move(fired));
}

} // namespace brimla
