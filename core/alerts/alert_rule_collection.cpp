/*
 * Holds one channel's alert rules, puts each new value to them, and converts the set to and from
 * its map and JSON forms. The delays are timed inside the rules, so check_rules only gathers their
 * answers and leaves acting on them to the caller. Reading forgives a bad rule but not a bad
 * frame: from_dict drops the rule and goes on, and copy and from_json pass through it, so they do
 * the same.
 */
#include "core/alerts/alert_rule_collection.h"

#include "core/util/json.h"
#include "core/util/logger.h"

namespace brimla {

AlertRuleCollection::AlertRuleCollection(const QString &channel_name, const QList<AlertRulePtr> &alert_rules)
    : m_channel_name(channel_name), m_alert_rules(alert_rules)
{
}

void AlertRuleCollection::set_alert_rules(const QList<AlertRulePtr> &rules)
{
    // Signals even when the new list equals the old one.
    m_alert_rules = rules;
    emit changed();
}

void AlertRuleCollection::append(const AlertRulePtr &rule)
{
    m_alert_rules.append(rule);
    emit changed();
}

AlertRuleChanges AlertRuleCollection::check_rules(double value, std::optional<AlertTime> now)
{
    // One time stamp serves the whole pass, so a rule late in the list is not measured against a
    // later moment than the first.
    const AlertTime at = now.value_or(AlertClock::now());
    AlertRuleChanges changes;
    for (const AlertRulePtr &rule : m_alert_rules) {
        if (rule->should_activate(value, at))
            changes.activate.append(rule);
        // Asked even when the rule has just answered yes to activation: each test keeps its own
        // timer and has to see every sample.
        if (rule->should_deactivate(value, at))
            changes.deactivate.append(rule);
    }
    return changes;
}

void AlertRuleCollection::move_all_to_thread(QThread *thread)
{
    // Qt moves an object only from the thread it lives in, and refuses one that has a parent.
    moveToThread(thread);
    for (const AlertRulePtr &rule : m_alert_rules) {
        rule->moveToThread(thread);
        for (const AlertActionPtr &action : rule->alert_actions())
            action->moveToThread(thread);
    }
}

std::shared_ptr<AlertRuleCollection> AlertRuleCollection::copy() const
{
    return from_dict(to_dict());
}

ConfigMap AlertRuleCollection::to_dict() const
{
    ConfigMap map;
    map.set_value(QStringLiteral("channel"), m_channel_name);
    ConfigList rules;
    for (const AlertRulePtr &rule : m_alert_rules)
        rules.append(QVariant::fromValue(rule->to_dict()));
    map.set_value(QStringLiteral("alert_rules"), QVariant::fromValue(rules));
    return map;
}

QByteArray AlertRuleCollection::to_json() const
{
    return json::write(QVariant::fromValue(to_dict()), json::Style::Inline);
}

std::shared_ptr<AlertRuleCollection> AlertRuleCollection::from_dict(const ConfigMap &map, QStringList *skipped)
{
    if (!map.contains(QStringLiteral("channel")))
        throw AlertFormatError("alert rule collection lacks \"channel\"");
    const QVariant channel = map.value(QStringLiteral("channel"));
    if (channel.typeId() != QMetaType::QString)
        throw AlertFormatError("alert rule collection's channel is not a text");
    auto collection = std::make_shared<AlertRuleCollection>(channel.toString());

    const QVariant stored_rules = map.value(QStringLiteral("alert_rules"));
    // A null list means a channel without rules; a value that is neither null nor a list throws
    // below.
    if (is_json_null(stored_rules))
        return collection;
    const auto list = as_config_list(stored_rules);
    if (!list)
        throw AlertFormatError("alert_rules is not a list");
    QList<AlertRulePtr> rules;
    for (const QVariant &item : list->items()) {
        try {
            const auto rule_map = as_config_map(item);
            if (!rule_map)
                throw AlertFormatError("an alert rule is not a map");
            rules.append(AlertRule::from_dict(*rule_map));
        } catch (const AlertFormatError &e) {
            log_error("AlertRuleCollection: skipping unreadable alert rule of {}: {}", collection->channel_name(),
                      e.what());
            if (skipped)
                skipped->append(QString::fromUtf8(e.what()));
        }
    }
    // Set directly, without changed(), as nobody can be connected to the new object yet. With
    // three stored rules and the second unreadable, it holds the first and third, and `skipped`
    // gains one reason.
    collection->m_alert_rules = rules;
    return collection;
}

std::shared_ptr<AlertRuleCollection> AlertRuleCollection::from_json(const QByteArray &text)
{
    try {
        return from_dict(ConfigMap::from_json(text));
    } catch (const JsonError &e) {
        // Callers then have one exception type to handle for bad text and bad structure alike.
        throw AlertFormatError(e.what());
    }
}

} // namespace brimla
