/*
 * Walks a hover event down the item tree and turns it into enter, update and leave signals on the
 * items that accept it. deliver and offer_children call each other to reach the visible items;
 * MotionCollideBehavior can stop the walk at an item, and HoverBehavior takes over the handling of
 * its own item and children. An item that accepts a begin or update while inside adds itself to
 * the event's grab list. It signals a leave only for an end that arrives with grab_current set to
 * it, so the sender has to compare grab lists between deliveries and send that end.
 */
#include "uix/behaviors/hover_behavior.h"

#include <QQmlEngine>

#include <algorithm>

namespace brimla {

void HoverEvent::grab(QQuickItem* item)
{
    // Entries are QPointers, so an item destroyed while listed turns null instead of dangling.
    if (!is_grabbed_by(item))
        grab_list.append(QPointer<QQuickItem>(item));
}

void HoverEvent::ungrab(QQuickItem* item)
{
    grab_list.removeIf([item](const QPointer<QQuickItem>& p) { return p.data() == item; });
}

bool HoverEvent::is_grabbed_by(const QQuickItem* item) const
{
    return std::any_of(grab_list.begin(), grab_list.end(), [item](const QPointer<QQuickItem>& p) { return p.data() == item; });
}

namespace hover_delivery {

bool contains_scene_point(const QQuickItem* item, const QPointF& scene_pos)
{
    return item->contains(item->mapFromScene(scene_pos));
}

bool offer_children(QQuickItem* item, const QString& etype, HoverEvent& event)
{
    // A disabled item keeps the event from its whole subtree, but its own HoverBehavior, if it has
    // one, is still asked.
    if (event.dispatch_mode == HoverEvent::DispatchMode::DontDispatch || !item->isEnabled())
        return false;
    QList<QQuickItem*> children = item->childItems();
    // Topmost first: higher z first, and among equal z the later child.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    // The sort is ascending, so the walk runs backwards: A (z 0), B (z 1), C (z 0) are offered in
    // the order B, C, A.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (deliver(*it, etype, event))
            return true;
    }
    return false;
}

bool deliver(QQuickItem* item, const QString& etype, HoverEvent& event)
{
    if (!item->isVisible())
        return false;
    // The false argument looks the attached object up without creating it, so items that never
    // used the behaviour are not filtered.
    if (auto* collide = qobject_cast<MotionCollideBehavior*>(qmlAttachedPropertiesObject<MotionCollideBehavior>(item, false))) {
        if (!collide->passes(item, event))
            return false;
    }
    if (HoverBehavior* hover = HoverBehavior::of(item))
        return hover->on_motion(etype, event);
    return offer_children(item, etype, event);
}

} // namespace hover_delivery

HoverBehavior::HoverBehavior(QObject* owner) : QObject(owner), m_item(qobject_cast<QQuickItem*>(owner)) {}

HoverBehavior* HoverBehavior::qmlAttachedProperties(QObject* owner) { return new HoverBehavior(owner); }

HoverBehavior* HoverBehavior::of(QQuickItem* item, bool create)
{
    return qobject_cast<HoverBehavior*>(qmlAttachedPropertiesObject<HoverBehavior>(item, create));
}

QVariantMap HoverBehavior::hover_ids() const
{
    QVariantMap map;
    for (auto it = m_hover_ids.constBegin(); it != m_hover_ids.constEnd(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return map;
}

void HoverBehavior::set_hover_mode(const QString& mode)
{
    if (mode == m_hover_mode)
        return;
    m_hover_mode = mode;
    emit hover_mode_changed();
}

bool HoverBehavior::on_motion(const QString& etype, HoverEvent& event)
{
    if (!m_item)
        return false;
    if (!event.has_pos)
        return hover_delivery::offer_children(m_item, etype, event);
    // The bitwise or does not short-circuit, so the item handles the event even when a child has
    // accepted it.
    if (m_hover_mode == QLatin1String("all"))
        return hover_delivery::offer_children(m_item, etype, event) | on_hover_event(etype, event);
    if (m_hover_mode == QLatin1String("self")) {
        // With dispatching off, offer_children returns false at once and the result is the item's
        // own. The mode is restored because the same event object travels on to other items.
        const auto saved = event.dispatch_mode;
        event.dispatch_mode = HoverEvent::DispatchMode::DontDispatch;
        const bool children = hover_delivery::offer_children(m_item, etype, event);
        event.dispatch_mode = saved;
        return children | on_hover_event(etype, event);
    }
    if (hover_delivery::offer_children(m_item, etype, event))
        return true;
    return on_hover_event(etype, event);
}

bool HoverBehavior::on_hover_event(const QString& etype, HoverEvent& event)
{
    const QPointF local = m_item->mapFromScene(event.pos);
    const bool inside = m_item->contains(local);
    const bool disabled = !m_item->isEnabled();
    if (etype == QLatin1String("begin") || etype == QLatin1String("update")) {
        if (event.grab_current == m_item)
            return true;
        // Accepting without a grab hides what lies beneath, and also lets the sender end a hover
        // that began before the item was disabled.
        if (disabled && inside)
            return true;
        // No leave is signalled here; the missing grab is what later brings this item its end.
        if (!inside)
            return false;
        event.grab(m_item);
        // A new uid is an enter and a changed position an update, while an unchanged position is
        // accepted silently, so repeated delivery for a resting pointer emits nothing. hovered
        // changes with the first uid only; a second pointer leaves it true.
        auto it = m_hover_ids.find(event.uid);
        if (it == m_hover_ids.end()) {
            m_hover_ids.insert(event.uid, local);
            emit hover_ids_changed();
            if (m_hover_ids.size() == 1)
                emit hovered_changed();
            emit hover_enter(local);
        } else if (*it != local) {
            *it = local;
            emit hover_ids_changed();
            emit hover_update(local);
        }
        return true;
    }
    if (etype == QLatin1String("end")) {
        // The ordinary end pass has no grab_current for this item and falls through, so the leave
        // waits for the end addressed to it.
        if (event.grab_current == m_item) {
            if (m_hover_ids.remove(event.uid)) {
                emit hover_ids_changed();
                if (m_hover_ids.isEmpty())
                    emit hovered_changed();
            }
            event.ungrab(m_item);
            emit hover_leave(local);
            return true;
        }
        return disabled && inside;
    }
    return false;
}

void MotionCollideBehavior::set_enabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    emit enabled_changed();
}

bool MotionCollideBehavior::passes(const QQuickItem* item, const HoverEvent& event) const
{
    if (!m_enabled)
        return true;
    // A grabber must get its end even though the pointer is by then outside it, hence the test
    // before the position check.
    return event.grab_current == item || (event.has_pos && hover_delivery::contains_scene_point(item, event.pos));
}

} // namespace brimla
