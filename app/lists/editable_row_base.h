#pragma once

#include "core/timing/clock.h"

#include <QEasingCurve>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The motion of an editable list row (the base of EditableViewItemBase.qml): its front layer
// slides left by the back layer's width to show the edit and delete buttons.
//
// Positions are in the row's parent's coordinates (the list's content), where the row rests
// at `x`: `front_x` is the front layer's place there (rest: the row's x; revealed: -W, W the
// back layer's width). The QML puts the front layer at `front_x - x`.
//
// Hover (every platform): 0.6 s over an editable row reveals, leaving hides. Touch (on
// Android and iOS, or wherever `touch_mode` is set): a press on the front layer held 0.6 s
// reveals, a drag moves the front layer between -W and rest, a swipe of more than 20 dp to
// the left reveals on release, anything shorter springs back; revealed buttons hide 3.0 s
// after the finger lifts. Touches reach the row through its child filter and go on to the
// front layer unchanged, so its own release (the row's selection) runs after this.
class EditableRowBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool editable READ editable WRITE set_editable NOTIFY editable_changed)
    Q_PROPERTY(bool touch_mode READ touch_mode WRITE set_touch_mode NOTIFY touch_mode_changed)
    Q_PROPERTY(QQuickItem *front_layer READ front_layer WRITE set_front_layer NOTIFY front_layer_changed)
    Q_PROPERTY(double back_width READ back_width WRITE set_back_width NOTIFY back_width_changed)
    Q_PROPERTY(double front_x READ front_x NOTIFY front_x_changed)
    Q_PROPERTY(bool revealed READ revealed NOTIFY front_x_changed)
    Q_PROPERTY(bool handling_long_press READ handling_long_press NOTIFY state_changed)
    Q_PROPERTY(bool handling_dragging READ handling_dragging NOTIFY state_changed)
    Q_PROPERTY(double dragging_delta_x READ dragging_delta_x NOTIFY state_changed)

public:
    static constexpr double SHOW_MANAGE_BUTTONS_TIMEOUT = 0.6;
    static constexpr double HIDE_MANAGE_BUTTONS_TIMEOUT = 3.0;
    static constexpr double DRAG_THRESHOLD_X = 20.0;
    static constexpr double SHOW_DURATION = 0.4;
    static constexpr double HIDE_DURATION = 0.25;

    explicit EditableRowBase(QQuickItem *parent = nullptr);
    ~EditableRowBase() override;

    bool editable() const { return m_editable; }
    void set_editable(bool editable);
    bool touch_mode() const { return m_touch_mode; }
    void set_touch_mode(bool on);
    QQuickItem *front_layer() const { return m_front_layer; }
    void set_front_layer(QQuickItem *item);
    double back_width() const { return m_back_width; }
    void set_back_width(double width);
    double front_x() const { return m_front_x; }
    bool revealed() const;
    bool handling_long_press() const { return m_long_press; }
    bool handling_dragging() const { return m_dragging; }
    double dragging_delta_x() const { return m_delta_x; }

    // The front layer's resting place and its revealed place.
    double rest_x() const;
    double shown_x() const { return -double(int(m_back_width)); }

    Q_INVOKABLE void _show_management_buttons();
    Q_INVOKABLE void _hide_management_buttons(bool animate = true);
    // Before acting on a tap: true while a long press or a drag is being handled (the tap
    // then selects nothing); otherwise a revealed front layer goes back at once.
    Q_INVOKABLE bool _is_interaction_blocked();
    // The list lays the row out again (recycled for other data): back to rest at once.
    Q_INVOKABLE void refresh_view_layout();

    Q_INVOKABLE void on_hover_enter();
    Q_INVOKABLE void on_hover_leave();
    // Touch steps in the row's parent's coordinates; `on_touch_down` answers whether the row
    // took the touch (it lies on the front layer).
    Q_INVOKABLE bool on_touch_down(double x, double y);
    Q_INVOKABLE void on_touch_move(double dx);
    Q_INVOKABLE void on_touch_up();

signals:
    void editable_changed();
    void touch_mode_changed();
    void front_layer_changed();
    void back_width_changed();
    void front_x_changed();
    void state_changed();
    // The front layer's touch ripple should fade.
    void ripple_fade();

protected:
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    void set_front_x(double x);
    void animate_to(double x, double duration);
    void step();
    void set_state(bool long_press, bool dragging, double delta_x);

    bool m_editable = true;
    bool m_touch_mode = false;
    QPointer<QQuickItem> m_front_layer;
    double m_back_width = 80.0;
    double m_front_x = 0.0;
    bool m_long_press = false;
    bool m_dragging = false;
    double m_delta_x = 0.0;
    bool m_grabbed = false;
    double m_last_touch_x = 0.0;
    ClockTrigger m_show_timer;
    ClockTrigger m_hide_timer;
    // The slide of the front layer.
    ClockTrigger m_frame;
    bool m_animating = false;
    double m_anim_from = 0.0;
    double m_anim_to = 0.0;
    double m_anim_start = 0.0;
    double m_anim_duration = 0.0;
    QEasingCurve m_curve{QEasingCurve::InOutBack};
};

} // namespace brimla
