/*
 * Moves the front layer of a list row between its resting place and its revealed place, driven by
 * hover or by touch. Both paths end in _show_management_buttons() or _hide_management_buttons(),
 * which slide m_front_x through animate_to() and step(); a drag stops the slide and sets m_front_x
 * directly. Child events are filtered into on_touch_down(), on_touch_move() and on_touch_up(),
 * which need that order because the press resets the gesture state and decides m_grabbed.
 */
#include "app/lists/editable_row_base.h"

#include "core/platform/platform.h"

#include <QMouseEvent>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace brimla {

namespace {
constexpr double FRAME = 1.0 / 60.0;
}

EditableRowBase::EditableRowBase(QQuickItem *parent)
    : QQuickItem(parent),
      m_touch_mode(is_mobile_platform()),
      m_show_timer(SHOW_MANAGE_BUTTONS_TIMEOUT, false, this),
      m_hide_timer(HIDE_MANAGE_BUTTONS_TIMEOUT, false, this),
      m_frame(FRAME, true, this)
{
    // Without this Qt does not call childMouseEventFilter(), and touches on the front layer would
    // go unnoticed.
    setFiltersChildMouseEvents(true);
    connect(&m_show_timer, &ClockTrigger::triggered, this, [this] { _show_management_buttons(); });
    connect(&m_hide_timer, &ClockTrigger::triggered, this, [this] { _hide_management_buttons(true); });
    connect(&m_frame, &ClockTrigger::triggered, this, &EditableRowBase::step);
}

EditableRowBase::~EditableRowBase() = default;

void EditableRowBase::set_editable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    emit editable_changed();
}

void EditableRowBase::set_touch_mode(bool on)
{
    if (m_touch_mode == on)
        return;
    m_touch_mode = on;
    emit touch_mode_changed();
}

void EditableRowBase::set_front_layer(QQuickItem *item)
{
    if (m_front_layer == item)
        return;
    m_front_layer = item;
    emit front_layer_changed();
}

void EditableRowBase::set_back_width(double width)
{
    if (m_back_width == width)
        return;
    m_back_width = width;
    emit back_width_changed();
}

double EditableRowBase::rest_x() const
{
    return double(int(x()));
}

// Compares whole units, so a front layer at -0.4 with rest at 0 does not count as revealed.
bool EditableRowBase::revealed() const
{
    return int(m_front_x) < int(rest_x());
}

void EditableRowBase::set_front_x(double x)
{
    if (m_front_x == x)
        return;
    m_front_x = x;
    emit front_x_changed();
}

void EditableRowBase::set_state(bool long_press, bool dragging, double delta_x)
{
    if (m_long_press == long_press && m_dragging == dragging && m_delta_x == delta_x)
        return;
    m_long_press = long_press;
    m_dragging = dragging;
    m_delta_x = delta_x;
    emit state_changed();
}

// x() already gives the new place here, so rest is judged by the old geometry. When a row moves
// from 100 to 0, a front layer at 100 follows to 0, one stopped at 50 is pulled back to 0, and a
// revealed one at -80 stays.
void EditableRowBase::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // At rest the front layer follows the row.
    if (!m_animating && int(m_front_x) == int(old_geometry.x()))
        set_front_x(rest_x());
    else if (!m_animating && !m_grabbed && m_front_x > rest_x())
        set_front_x(rest_x());
}

// Starts from the present place, so a call in the middle of a slide takes over without a jump.
void EditableRowBase::animate_to(double to, double duration)
{
    m_anim_from = m_front_x;
    m_anim_to = to;
    m_anim_duration = duration;
    m_anim_start = m_frame.clock()->now();
    m_animating = true;
    m_frame.start();
}

void EditableRowBase::step()
{
    if (!m_animating) {
        m_frame.cancel();
        return;
    }
    // Progress comes from the clock, not from counted ticks: 0.1 s into a 0.4 s slide t is 0.25,
    // however many frames ran. A zero duration finishes on the first step.
    const double t = m_anim_duration > 0 ? (m_frame.clock()->now() - m_anim_start) / m_anim_duration : 1.0;
    if (t >= 1.0) {
        // Cleared before the last move, so a slide started by a front_x_changed handler is not
        // undone here.
        m_animating = false;
        m_frame.cancel();
        set_front_x(m_anim_to);
        return;
    }
    // InOutBack overshoots at both ends, so front_x may briefly leave the range between start and
    // target; the last step lands exactly on the target.
    set_front_x(m_anim_from + (m_anim_to - m_anim_from) * m_curve.valueForProgress(std::max(0.0, t)));
}

void EditableRowBase::_show_management_buttons()
{
    emit ripple_fade();
    // Also set when a swipe reveals the buttons. It stays set until the next on_touch_down().
    if (m_touch_mode)
        set_state(true, m_dragging, m_delta_x);
    animate_to(shown_x(), SHOW_DURATION);
}

void EditableRowBase::_hide_management_buttons(bool animate)
{
    m_hide_timer.cancel();
    if (animate) {
        animate_to(rest_x(), HIDE_DURATION);
        return;
    }
    m_animating = false;
    m_frame.cancel();
    set_front_x(rest_x());
}

bool EditableRowBase::_is_interaction_blocked()
{
    if (!m_editable)
        return false;
    // Both flags outlive the release, so a tap handler that runs after on_touch_up() still sees
    // the gesture and selects nothing.
    if (m_long_press || m_dragging)
        return true;
    _hide_management_buttons(false);
    return false;
}

void EditableRowBase::refresh_view_layout()
{
    if (m_editable && int(m_front_x) < int(rest_x()))
        _hide_management_buttons(false);
}

void EditableRowBase::on_hover_enter()
{
    if (m_editable)
        m_show_timer.start();
}

void EditableRowBase::on_hover_leave()
{
    if (!m_editable)
        return;
    emit ripple_fade();
    // Keeps a hover shorter than 0.6 s from revealing the buttons after the pointer has left.
    m_show_timer.cancel();
    _hide_management_buttons(true);
}

bool EditableRowBase::on_touch_down(double x, double y)
{
    if (!m_touch_mode || !m_editable)
        return false;
    set_state(false, false, 0.0);
    m_grabbed = false;
    if (m_front_layer && parentItem()) {
        const QPointF local = m_front_layer->mapFromItem(parentItem(), QPointF(x, y));
        if (m_front_layer->contains(local)) {
            m_grabbed = true;
            m_last_touch_x = x;
            // Revealed buttons must not slide away under the finger; on_touch_up() starts the wait
            // again.
            m_hide_timer.cancel();
            m_show_timer.start();
        }
    }
    return m_grabbed;
}

void EditableRowBase::on_touch_move(double dx)
{
    if (!m_touch_mode || !m_editable || !m_grabbed)
        return;
    emit ripple_fade();
    m_animating = false;
    m_frame.cancel();
    // std::clamp needs shown_x() <= rest_x(). With the default width and rest at 0, a layer at -70
    // moved by -20 stops at -80, while the sum below still counts the full -20.
    set_front_x(std::clamp(m_front_x + dx, shown_x(), rest_x()));
    const double sum = m_delta_x + dx;
    bool dragging = m_dragging;
    // From 10 units either way the touch is a drag and can no longer become a long press. Moving
    // back does not end the drag.
    if (std::abs(sum) >= DRAG_THRESHOLD_X / 2) {
        dragging = true;
        m_show_timer.cancel();
    }
    set_state(m_long_press, dragging, sum);
}

void EditableRowBase::on_touch_up()
{
    if (!m_touch_mode || !m_editable)
        return;
    if (m_grabbed) {
        // After a long press the layer stays revealed. Otherwise the summed movement decides: -25
        // reveals, while -20, -15 or a plain tap slides back.
        if (!m_long_press) {
            if (m_delta_x < -DRAG_THRESHOLD_X)
                _show_management_buttons();
            else
                _hide_management_buttons(true);
        }
        m_grabbed = false;
    }
    m_show_timer.cancel();
    m_hide_timer.start();
}

bool EditableRowBase::childMouseEventFilter(QQuickItem *item, QEvent *event)
{
    if (!m_touch_mode || !m_editable || !parentItem())
        return QQuickItem::childMouseEventFilter(item, event);

    auto *pointer = dynamic_cast<QPointerEvent *>(event);
    if (!pointer || pointer->points().isEmpty())
        return QQuickItem::childMouseEventFilter(item, event);
    // A touch reaches us twice (as touch and as the mouse made from it): take the touch.
    if (auto *mouse = dynamic_cast<QMouseEvent *>(event); mouse && mouse->source() != Qt::MouseEventNotSynthesized)
        return QQuickItem::childMouseEventFilter(item, event);

    const QEventPoint &point = pointer->points().first();
    // The parent's coordinates stay put while the front layer moves under the finger, so
    // differences between events are true finger movement: from 200 to 188 gives -12.
    const QPointF at = parentItem()->mapFromScene(point.scenePosition());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        on_touch_down(at.x(), at.y());
        break;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
        if (m_grabbed) {
            on_touch_move(at.x() - m_last_touch_x);
            m_last_touch_x = at.x();
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        on_touch_up();
        break;
    default:
        break;
    }
    // The front layer (and the list) still get the event.
    return false;
}

} // namespace brimla
