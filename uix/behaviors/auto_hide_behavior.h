#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brimla {

class Clock;
class ClockAnimation;
class ClockTrigger;

// Fades an item's option bar in while the pointer is over the item and out 2 s after the last
// interaction (a pointer move inside, or a press inside). Attached to the host item (QML:
// `AutoHideWidgetBehavior.active_interaction`); the host gives it the first option button with
// _set_parent_widget_to_fade, whose parent then becomes the faded target. Never consumes input.
class AutoHideWidgetBehavior : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AutoHideWidgetBehavior is an attached behaviour")
    QML_ATTACHED(brimla::AutoHideWidgetBehavior)
    // undefined until the first change, then true or false
    Q_PROPERTY(QVariant active_interaction READ active_interaction NOTIFY active_interaction_changed)
    Q_PROPERTY(QQuickItem* target_widget_to_fade READ target_widget_to_fade WRITE set_target_widget_to_fade
                   NOTIFY target_widget_to_fade_changed)
    Q_PROPERTY(bool tracking READ tracking NOTIFY tracking_changed)

public:
    static constexpr double INTERACTION_TIMEOUT = 2.0;
    static constexpr double FADE_IN_DURATION = 0.1;
    static constexpr double FADE_OUT_DURATION = 0.25;

    explicit AutoHideWidgetBehavior(QObject* owner, Clock* clock = nullptr);
    ~AutoHideWidgetBehavior() override;
    static AutoHideWidgetBehavior* qmlAttachedProperties(QObject* owner);
    static AutoHideWidgetBehavior* of(QQuickItem* item, bool create = true);

    QVariant active_interaction() const;
    QQuickItem* target_widget_to_fade() const { return m_target; }
    void set_target_widget_to_fade(QQuickItem* target);
    bool tracking() const { return m_tracking; }

    Q_INVOKABLE void _set_parent_widget_to_fade(QQuickItem* widget);
    Q_INVOKABLE void disable_interaction_behavior();
    Q_INVOKABLE void start_fade_in();
    Q_INVOKABLE void start_fade_out();

    // The window's pointer position (scene coordinates) and a press position.
    void on_mouse_pos(const QPointF& scene_pos);
    void on_touch_down(const QPointF& scene_pos);

signals:
    void active_interaction_changed();
    void target_widget_to_fade_changed();
    void tracking_changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_active_interaction(bool on);
    void interaction_test(const QPointF& scene_pos);
    void watch_window(QQuickWindow* window);

    QQuickItem* m_item;
    Clock* m_clock;
    int m_active = -1; // -1 nothing, 0 false, 1 true
    bool m_tracking = true;
    QPointer<QQuickItem> m_target;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_waiting_for_parent;
    std::unique_ptr<ClockTrigger> m_timer;
    std::unique_ptr<ClockAnimation> m_fade;
};

} // namespace brimla
