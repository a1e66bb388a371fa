#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brimla {

class Clock;
class ClockAnimation;
class ClockTrigger;

// A button that holds its release until min_state_time seconds have passed since the press. The
// state is "normal" or "down"; press() fires on press, release() on release. A press that ends
// outside the item gives no release (unless always_release) and the state goes back at once.
class BetterButtonBehavior : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString state READ state NOTIFY state_changed)
    Q_PROPERTY(double min_state_time READ min_state_time WRITE set_min_state_time NOTIFY min_state_time_changed)
    Q_PROPERTY(bool always_release READ always_release WRITE set_always_release NOTIFY always_release_changed)
    Q_PROPERTY(QPointF last_touch READ last_touch NOTIFY last_touch_changed)

public:
    explicit BetterButtonBehavior(QQuickItem* parent = nullptr);
    ~BetterButtonBehavior() override;

    QString state() const { return m_down ? QStringLiteral("down") : QStringLiteral("normal"); }
    double min_state_time() const { return m_min_state_time; }
    void set_min_state_time(double seconds);
    bool always_release() const { return m_always_release; }
    void set_always_release(bool on);
    QPointF last_touch() const { return m_last_touch; }

    void set_clock(Clock* clock);
    Clock* clock() const { return m_clock; }

    // Drops a pending delayed release.
    Q_INVOKABLE void cancel_event();

signals:
    void state_changed();
    void min_state_time_changed();
    void always_release_changed();
    void last_touch_changed();
    void press();
    void release();

protected:
    // The plain button handling, which subclasses call after their own tests.
    void button_press(QMouseEvent* event);
    void button_release(QMouseEvent* event);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

    virtual void on_press() {}

private:
    void do_release();
    void set_down(bool down);

    Clock* m_clock;
    bool m_down = false;
    bool m_grabbed = false;
    double m_min_state_time = 0.0;
    bool m_always_release = false;
    double m_press_time = 0.0;
    QPointF m_last_touch;
    std::unique_ptr<ClockTrigger> m_delayed_release;
};

// A per-item policy for presses inside the item: "grab" swallows them (neither the item nor what
// lies beneath reacts), "ignore" lets them through to what lies beneath, "process" (the default)
// handles them. Any other value acts as "ignore".
class DeactivableTouchBehavior : public brimla::BetterButtonBehavior {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString touch_behavior READ touch_behavior WRITE set_touch_behavior NOTIFY touch_behavior_changed)

public:
    explicit DeactivableTouchBehavior(QQuickItem* parent = nullptr) : BetterButtonBehavior(parent) {}

    QString touch_behavior() const { return m_touch_behavior; }
    void set_touch_behavior(const QString& behavior);

signals:
    void touch_behavior_changed();

protected:
    enum class Policy { Grab, Ignore, Process };
    Policy policy_at(const QPointF& pos) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_touch_behavior = QStringLiteral("process");
    bool m_swallowing = false;
};

// A button whose drawing shrinks on press (_scale to 0.25 in 0.075 s) and springs back (to 1 in
// 0.075 s); its release comes no earlier than 0.2 s after the press. QML scales the item's whole
// drawing by _scale about its centre.
class PulseButtonBehaviorBase : public brimla::DeactivableTouchBehavior {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double _scale READ scale_value NOTIFY scale_value_changed)

public:
    static constexpr double PULSE_SCALE = 0.25;
    static constexpr double PULSE_DURATION = 0.075;
    static constexpr double MIN_STATE_TIME = 0.2;

    explicit PulseButtonBehaviorBase(QQuickItem* parent = nullptr);
    ~PulseButtonBehaviorBase() override;

    double scale_value() const { return m_scale; }

signals:
    void scale_value_changed();

protected:
    void on_press() override;

private:
    void set_scale_value(double v);

    double m_scale = 1.0;
    std::unique_ptr<ClockAnimation> m_shrink;
    std::unique_ptr<ClockAnimation> m_restore;
};

} // namespace brimla
