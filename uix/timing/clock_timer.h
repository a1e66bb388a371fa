#pragma once
// QML timers and eased animations on the toolkit's clock, so tests can drive them by hand.
#include "core/timing/clock.h"

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix {

// A one-shot (or repeating) timer; interval in seconds.
class ClockTimer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double interval READ interval WRITE set_interval NOTIFY interval_changed)
    Q_PROPERTY(bool repeat READ repeat WRITE set_repeat NOTIFY repeat_changed)
    Q_PROPERTY(bool running READ running NOTIFY running_changed)

public:
    explicit ClockTimer(QObject* parent = nullptr);

    double interval() const { return m_trigger.interval(); }
    void set_interval(double seconds);
    bool repeat() const { return m_repeat; }
    void set_repeat(bool repeat);
    bool running() const { return m_trigger.is_pending(); }

    // (Re)starts from now.
    Q_INVOKABLE void restart();
    // Starts unless it is running already.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

signals:
    void triggered();
    void interval_changed();
    void repeat_changed();
    void running_changed();

private:
    void fire();
    bool m_repeat = false;
    brimla::ClockTrigger m_trigger;
};

// Moves `value` to a target over a duration in seconds with an easing, every frame (1/60 s).
class EasedAnimation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE set_value NOTIFY value_changed)
    Q_PROPERTY(bool running READ running NOTIFY running_changed)

public:
    static constexpr double FRAME = 1.0 / 60.0;

    explicit EasedAnimation(QObject* parent = nullptr);

    double value() const { return m_value; }
    // Jumps to a value, stopping any animation.
    void set_value(double value);
    bool running() const { return m_running; }

    // easing: "linear", "in_out_cubic", "out_cubic", "out_back", "in_back", "out_quad", "in_out_expo".
    Q_INVOKABLE void animate_to(double to, double duration, const QString& easing);
    Q_INVOKABLE void stop();

    static QEasingCurve easing_curve(const QString& name);

signals:
    void value_changed();
    void running_changed();
    // The animation reached its end (not emitted when stopped).
    void finished();

private:
    void tick();
    void set_current(double value);
    void set_running(bool running);
    double m_value = 0.0;
    double m_from = 0.0;
    double m_to = 0.0;
    double m_duration = 0.0;
    double m_started = 0.0;
    bool m_running = false;
    QEasingCurve m_curve;
    brimla::ClockTrigger m_frame;
};

}  // namespace brimla::uix
