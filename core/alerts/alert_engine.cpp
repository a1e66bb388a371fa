/*
 * Applies a channel's new value to its rules and passes the outcome to the dashboard through
 * controllers cached by class name. A pass drops stale actions, asks the collection for changes,
 * then switches actions off and finally on. The is_active flag guards both directions, so a
 * repeated request does nothing, and m_switched_on remembers which rule each action was switched
 * on for.
 */
#include "core/alerts/alert_engine.h"

#include "core/util/logger.h"

namespace brimla {

AlertEngine::AlertEngine(DashboardState *dashboard_state, QObject *parent)
    : QObject(parent), m_dashboard_state(dashboard_state)
{
}

AlertEngine::~AlertEngine() = default;

QVariant AlertEngine::send_api_msg(const QVariant &)
{
    return QVariant();
}

BaseAlertActionController *AlertEngine::get_alert_controller(DashboardState *dashboard_state,
                                                             const AlertActionPtr &action)
{
    if (!action)
        return nullptr;
    const QString name = AlertActionControllerFactory::class_name(*action);
    // The dashboard_state argument matters only when the controller is built; later calls for the
    // same class get the cached one, with the state it was made with.
    auto it = m_alert_controllers.find(name);
    if (it == m_alert_controllers.end()) {
        std::shared_ptr<BaseAlertActionController> controller =
            AlertActionControllerFactory::create_controller(action, dashboard_state);
        if (!controller) {
            log_error("AlertEngine: No controller for alert action {}", name);
            return nullptr;
        }
        it = m_alert_controllers.insert(name, std::move(controller));
    }
    return it.value().get();
}

void AlertEngine::switch_off(const AlertActionPtr &action, const QString &channel)
{
    // Works from the flag, not from m_switched_on, so an active action without a record is
    // switched off too.
    if (!action || !action->is_active())
        return;
    if (BaseAlertActionController *controller = get_alert_controller(m_dashboard_state, action))
        controller->deactivate(action, channel);
    action->set_is_active(false);
    QList<Switched> &switched = m_switched_on[channel];
    switched.removeIf([&](const Switched &s) { return s.action == action; });
    if (switched.isEmpty())
        m_switched_on.remove(channel);
}

// True only for a real switch, so process_rules records no action that was already on or has no
// controller.
bool AlertEngine::switch_on(const AlertActionPtr &action, const QString &channel)
{
    if (!action || action->is_active())
        return false;
    BaseAlertActionController *controller = get_alert_controller(m_dashboard_state, action);
    if (!controller)
        return false;
    controller->activate(action, channel);
    action->set_is_active(true);
    return true;
}

void AlertEngine::switch_off_stale(const AlertRuleCollectionPtr &collection, const QString &channel)
{
    const auto it = m_switched_on.constFind(channel);
    if (it == m_switched_on.constEnd())
        return;
    // Collected first because switch_off edits the very list being walked and may remove its hash
    // entry.
    QList<AlertActionPtr> stale;
    for (const Switched &s : it.value()) {
        // The weak pointer yields null once the rule is destroyed, which makes its actions stale;
        // so does a null collection.
        const AlertRulePtr rule = s.rule.lock();
        const bool keep = rule && collection && rule->enabled() && collection->alert_rules().contains(rule)
                          && rule->alert_actions().contains(s.action);
        if (!keep)
            stale.append(s.action);
    }
    for (const AlertActionPtr &action : stale) {
        // An action whose flag was already cleared elsewhere only loses its record. The contains
        // test avoids creating an empty entry, as an earlier turn of the loop may have removed the
        // channel.
        if (action->is_active())
            switch_off(action, channel);
        else if (m_switched_on.contains(channel))
            m_switched_on[channel].removeIf([&](const Switched &s) { return s.action == action; });
    }
}

void AlertEngine::process_rules(const AlertRuleCollectionPtr &collection, const QString &channel, double value)
{
    // Has to happen apart from the rule decisions: a disabled rule answers false in
    // should_deactivate, so it would not ask for its actions to go off.
    switch_off_stale(collection, channel);
    if (!collection)
        return;
    const AlertRuleChanges changes = collection->check_rules(value, m_clock ? std::optional(m_clock()) : std::nullopt);
    // Off comes before on, so an action shared by a deactivating and an activating rule ends up
    // on. In the reverse order switch_on would find it already active and switch_off would then
    // end it.
    for (const AlertRulePtr &rule : changes.deactivate)
        for (const AlertActionPtr &action : rule->alert_actions())
            switch_off(action, channel);
    for (const AlertRulePtr &rule : changes.activate)
        for (const AlertActionPtr &action : rule->alert_actions())
            if (switch_on(action, channel))
                m_switched_on[channel].append(Switched{rule, action});
}

} // namespace brimla
