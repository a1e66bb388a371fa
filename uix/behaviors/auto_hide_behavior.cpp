/*
 * Fades a target item in and out according to pointer activity over a host item. An event filter
 * on the host's window passes move and press positions to a hit test; a hit turns the interaction
 * state on and restarts a timeout, which later turns it off. Both changes go through
 * set_active_interaction, which starts the matching fade. Once the tracking flag is cleared,
 * neither new positions nor a new window have any effect.
 */
#include "uix/behaviors/auto_hide_behavior.h"

#include "core/util/logger.h"
#include "core/timing/clock.h"

#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace brimla {

AutoHideWidgetBehavior::AutoHideWidgetBehavior(QObject* owner, Clock* clock)
    : QObject(owner), m_item(qobject_cast<QQuickItem*>(owner)), m_clock(clock ? clock : Clock::default_clock())
{
    // Without an item there is nothing to hit-test, so m_timer and m_fade stay null; code
    // reachable in that state has to check them.
    if (!m_item) {
        log_error("AutoHideWidgetBehavior: Expected instance of EventDispatcher, got {} instead.",
                  owner ? QString::fromLatin1(owner->metaObject()->className()) : QStringLiteral("None"));
        m_tracking = false;
        return;
    }
    m_timer = std::make_unique<ClockTrigger>(INTERACTION_TIMEOUT, false, nullptr, m_clock);
    connect(m_timer.get(), &ClockTrigger::triggered, this, [this]() { set_active_interaction(false); });
    m_fade = std::make_unique<ClockAnimation>(
        [this]() { return m_target ? m_target->opacity() : 0.0; },
        [this](double v) {
            if (m_target)
                m_target->setOpacity(v);
        },
        nullptr, m_clock);
    // Running the timeout from the start moves the state from nothing to false when no interaction
    // comes within 2 s.
    m_timer->start();
    // The host can enter a window later or change windows, so the filter has to follow it; the
    // call below covers a window it already has.
    connect(m_item, &QQuickItem::windowChanged, this, &AutoHideWidgetBehavior::watch_window);
    watch_window(m_item->window());
}

AutoHideWidgetBehavior::~AutoHideWidgetBehavior()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

AutoHideWidgetBehavior* AutoHideWidgetBehavior::qmlAttachedProperties(QObject* owner)
{
    return new AutoHideWidgetBehavior(owner);
}

AutoHideWidgetBehavior* AutoHideWidgetBehavior::of(QQuickItem* item, bool create)
{
    return qobject_cast<AutoHideWidgetBehavior*>(qmlAttachedPropertiesObject<AutoHideWidgetBehavior>(item, create));
}

// Maps -1 to an invalid QVariant, which QML sees as undefined, 0 to false and 1 to true.
QVariant AutoHideWidgetBehavior::active_interaction() const
{
    return m_active < 0 ? QVariant() : QVariant(m_active == 1);
}

void AutoHideWidgetBehavior::set_target_widget_to_fade(QQuickItem* target)
{
    if (m_target == target)
        return;
    // Opacity is left alone here. The fade's callbacks look up m_target on each call, so a running
    // fade acts on the new target.
    m_target = target;
    emit target_widget_to_fade_changed();
}

// Keeps the filter on at most one window: the old one is released first, and with tracking off no
// new one is taken.
void AutoHideWidgetBehavior::watch_window(QQuickWindow* window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = m_tracking ? window : nullptr;
    if (m_window)
        m_window->installEventFilter(this);
}

bool AutoHideWidgetBehavior::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::MouseMove:
            on_mouse_pos(static_cast<QMouseEvent*>(event)->scenePosition());
            break;
        case QEvent::HoverMove:
            on_mouse_pos(static_cast<QHoverEvent*>(event)->scenePosition());
            break;
        case QEvent::MouseButtonPress:
            on_touch_down(static_cast<QMouseEvent*>(event)->scenePosition());
            break;
        default:
            break;
        }
    }
    // False lets the event travel on, so watching the window never takes input from other items.
    return false;
}

void AutoHideWidgetBehavior::on_mouse_pos(const QPointF& scene_pos)
{
    // Pointer positions mean nothing while the item has no parent.
    if (!m_item || !m_item->parentItem())
        return;
    interaction_test(scene_pos);
}

void AutoHideWidgetBehavior::on_touch_down(const QPointF& scene_pos) { interaction_test(scene_pos); }

void AutoHideWidgetBehavior::interaction_test(const QPointF& scene_pos)
{
    if (!m_tracking || !m_item)
        return;
    // contains() expects item coordinates, hence the mapping from the scene.
    if (!m_item->contains(m_item->mapFromScene(scene_pos)))
        return;
    set_active_interaction(true);
    // Restarted on a hit even if the state is already true: hits at 0 s and 1.5 s put the timeout
    // at 3.5 s.
    m_timer->start();
}

void AutoHideWidgetBehavior::set_active_interaction(bool on)
{
    const int value = on ? 1 : 0;
    if (m_active == value)
        return;
    const bool from_nothing = m_active < 0;
    m_active = value;
    emit active_interaction_changed();
    if (from_nothing && !on)
        return; // nothing -> false: the target is transparent already
    if (on)
        start_fade_in();
    else
        start_fade_out();
}

void AutoHideWidgetBehavior::start_fade_in()
{
    if (m_target && m_fade)
        m_fade->start(1.0, FADE_IN_DURATION);
}

void AutoHideWidgetBehavior::start_fade_out()
{
    if (m_target && m_fade)
        m_fade->start(0.0, FADE_OUT_DURATION);
}

void AutoHideWidgetBehavior::_set_parent_widget_to_fade(QQuickItem* widget)
{
    if (!widget)
        return;
    auto adopt = [this](QQuickItem* parent) {
        // Made transparent before it becomes the target, which is what lets the nothing-to-false
        // change skip its fade-out.
        parent->setOpacity(0.0);
        set_target_widget_to_fade(parent);
    };
    if (widget->parentItem()) {
        adopt(widget->parentItem());
        return;
    }
    // Only one wait is kept, so a later parentless widget replaces an earlier one.
    disconnect(m_waiting_for_parent);
    QPointer<QQuickItem> guard(widget);
    m_waiting_for_parent = connect(widget, &QQuickItem::parentChanged, this, [this, guard, adopt](QQuickItem* parent) {
        // A change to no parent keeps the wait alive; the first real parent ends it.
        if (!guard || !parent)
            return;
        disconnect(m_waiting_for_parent);
        adopt(parent);
    });
}

// One-way: nothing here turns tracking back on. Cancelling the timer leaves active_interaction at
// its last value.
void AutoHideWidgetBehavior::disable_interaction_behavior()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (m_timer)
        m_timer->cancel();
    watch_window(nullptr);
    emit tracking_changed();
}

} // namespace brimla
