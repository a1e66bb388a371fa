/*
 * Feeds the window's mouse, hover and leave events into hover delivery and works out which items
 * the pointer has left. eventFilter turns native events into begin, update and end, and dispatch
 * sends each one through the item tree. After each delivery dispatch compares the items that
 * grabbed with those of the delivery before, and sends an end to the ones that dropped out. The
 * stored time of the last dispatch lets redispatch repeat an update for a pointer that has been
 * quiet long enough.
 */
#include "uix/behaviors/hover_manager.h"

#include "core/timing/clock.h"

#include <QMouseEvent>

namespace brimla {

namespace {
constexpr int MOUSE_UID = 1;
}

HoverManager::HoverManager(double min_wait_time, QObject* parent, Clock* clock)
    : QObject(parent), m_min_wait_time(min_wait_time), m_clock(clock ? clock : Clock::default_clock())
{
}

HoverManager::~HoverManager() { unregister_window(); }

void HoverManager::register_window(QQuickWindow* window)
{
    // Leaving the former window first keeps the filter on one window at a time and clears the
    // pointer history, so the new window starts with a begin.
    unregister_window();
    m_window = window;
    if (window)
        window->installEventFilter(this);
    start();
}

void HoverManager::unregister_window()
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window.clear();
    stop();
}

void HoverManager::start()
{
    m_started = true;
    // A negative wait time creates no trigger, yet the wheel handling still works because it does
    // not depend on one.
    if (m_min_wait_time >= 0 && !m_trigger) {
        m_trigger = std::make_unique<ClockTrigger>(m_min_wait_time, true, nullptr, m_clock);
        connect(m_trigger.get(), &ClockTrigger::triggered, this, [this]() { redispatch(false); });
        m_trigger->start();
    }
}

void HoverManager::stop()
{
    m_started = false;
    m_trigger.reset();
    // The events themselves stay in m_events. Without an entry in m_recent, the next motion counts
    // as a begin.
    m_recent.clear();
    m_event_times.clear();
}

HoverEvent& HoverManager::pointer_event(int uid)
{
    // The returned reference points into the hash, so do not keep it across the insertion of
    // another pointer.
    auto it = m_events.find(uid);
    if (it == m_events.end()) {
        it = m_events.insert(uid, HoverEvent{});
        it->uid = uid;
    }
    return *it;
}

bool HoverManager::dispatch(const QString& etype, HoverEvent& event)
{
    // 1. Keep the event's grab list aside; the delivery records its own grabs.
    const QList<QPointer<QQuickItem>> saved = event.grab_list;
    event.grab_list.clear();
    // 2. Offer the event to the window's items, topmost first.
    bool accepted = false;
    if (m_window && m_window->contentItem())
        accepted = hover_delivery::offer_children(m_window->contentItem(), etype, event);
    // 3. Remember the event's grabs and the time.
    QList<Recent>& recent = m_recent[event.uid];
    // The newest grabs go in front. The list holds one entry between dispatches and two during the
    // comparison below, which takes the older one off again.
    recent.prepend(Recent{event.grab_list});
    m_event_times.insert(event.uid, m_clock->now());
    // 4. Former grabbers that did not grab it again get an "end" of their own.
    if (recent.size() >= 2) {
        // If the pointer moves from A to B, older holds A and newer holds B, so A gets an end. On
        // a final end no item grabs, so newer is empty and each living former grabber gets one.
        const Recent older = recent.takeLast();
        const QList<QPointer<QQuickItem>> newer = recent.first().grabs;
        for (const QPointer<QQuickItem>& item : older.grabs) {
            if (!item)
                continue;
            const bool again = std::any_of(newer.begin(), newer.end(),
                                           [&item](const QPointer<QQuickItem>& p) { return p == item; });
            if (again)
                continue;
            const auto grabs = event.grab_list;
            const bool state = event.grab_state;
            const double time_end = event.time_end;
            // The event is made to look as it did for the older delivery and then restored. The
            // receiver may ungrab itself from the event's list without disturbing the loop, which
            // runs over its own copy.
            event.grab_list = older.grabs;
            event.grab_state = true;
            event.time_end = m_clock->now();
            deliver_to_one(item, QStringLiteral("end"), event);
            event.grab_list = grabs;
            event.grab_state = state;
            event.time_end = time_end;
        }
    }
    // 5. A pointer that ended is forgotten.
    if (etype == QLatin1String("end")) {
        // Dropping the time as well keeps redispatch from reviving a pointer that has gone.
        m_recent.remove(event.uid);
        m_event_times.remove(event.uid);
    }
    // 6. Put the grab list back.
    event.grab_list = saved;
    return accepted;
}

void HoverManager::deliver_to_one(QQuickItem* item, const QString& etype, HoverEvent& event)
{
    // An item taken out of the window since it grabbed is skipped.
    if (!item->window() || (m_window && item->window() != m_window))
        return;
    QQuickItem* previous = event.grab_current;
    event.grab_current = item;
    // Delivery starts at the item itself, so its ancestors can neither block nor claim the end.
    hover_delivery::deliver(item, etype, event);
    event.grab_current = previous;
}

void HoverManager::redispatch(bool all)
{
    const double now = m_clock->now();
    // The uids are collected first because dispatch writes to m_event_times, which must not change
    // during the iteration.
    QList<int> due;
    for (auto it = m_event_times.constBegin(); it != m_event_times.constEnd(); ++it) {
        // With a wait of 1/30 s, a pointer dispatched 0.02 s ago is not due yet. The small
        // tolerance stops rounding from pushing a pointer that is exactly due to the next tick.
        if (all || now - it.value() >= m_min_wait_time - 1e-9)
            due.append(it.key());
    }
    for (int uid : due) {
        if (m_events.contains(uid))
            dispatch(QStringLiteral("update"), m_events[uid]);
    }
}

void HoverManager::on_pointer(const QPointF& scene_pos)
{
    // A pointer is known from its begin until its end or a stop, which decides between update and
    // begin.
    const bool known = m_recent.contains(MOUSE_UID);
    HoverEvent& event = pointer_event(MOUSE_UID);
    event.pos = scene_pos;
    event.has_pos = true;
    dispatch(known ? QStringLiteral("update") : QStringLiteral("begin"), event);
}

bool HoverManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || !m_started)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        on_pointer(static_cast<QMouseEvent*>(event)->scenePosition());
        break;
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        on_pointer(static_cast<QHoverEvent*>(event)->scenePosition());
        break;
    case QEvent::Leave:
        // Without this test a leave for a pointer that never began would send a stray end.
        if (m_recent.contains(MOUSE_UID))
            dispatch(QStringLiteral("end"), pointer_event(MOUSE_UID));
        break;
    case QEvent::Wheel:
        // Content scrolls under a pointer that does not move: check hover again once the
        // scroll has been applied.
        m_clock->schedule(0, this, [this]() { redispatch(true); });
        break;
    default:
        break;
    }
    // The filter only observes; the window still handles every event.
    return false;
}

} // namespace brimla
