/*
 * Decides when an alert rule should switch on or off and converts the rule to and from its stored
 * form. A value is tested against the thresholds, and two separate timers then make the result
 * wait for its delay. Nothing runs by itself: time and value come from the caller, so a delay can
 * only elapse at a further call. Reading checks the members before building the rule and reports
 * malformed ones as AlertFormatError. A missing threshold is an invalid QVariant in memory and a
 * JSON null in the map.
 */
#include "core/alerts/alert_rule.h"

#include "core/util/json.h"
#include "core/util/logger.h"

#include <cmath>

namespace brimla {

namespace {

// Writes an unset threshold as an explicit null, so its key is present when `required` looks for
// it on reading.
QVariant stored_or_null(const QVariant &v)
{
    return is_json_null(v) ? json_null() : v;
}

QString threshold_text(const QVariant &v)
{
    return is_json_null(v) ? QStringLiteral("None") : to_log_text(v);
}

// Whole seconds from start to now, truncated toward zero.
double whole_seconds(AlertTime start, AlertTime now)
{
    return std::trunc(std::chrono::duration<double>(now - start).count());
}

QVariant required(const ConfigMap &map, const char *key)
{
    const QString k = QString::fromLatin1(key);
    // Only an absent key fails here; a member that is null is returned, and each caller decides
    // whether null is acceptable.
    if (!map.contains(k))
        throw AlertFormatError(std::string("alert rule lacks \"") + key + "\"");
    return map.value(k);
}

QVariant read_threshold(const ConfigMap &map, const char *key)
{
    const QVariant v = required(map, key);
    if (is_json_null(v))
        return QVariant();
    if (!is_json_number(v))
        throw AlertFormatError(std::string(key) + " is not a number");
    return v;
}

// A delay has no null case as a threshold does: whatever is not a number is refused.
QVariant read_delay(const ConfigMap &map, const char *key)
{
    const QVariant v = required(map, key);
    if (!is_json_number(v))
        throw AlertFormatError(std::string(key) + " is not a number");
    return v;
}

} // namespace

// Null thresholds are normalised to an invalid QVariant, while the delays are taken unchecked;
// from_dict has verified them before it calls this.
AlertRule::AlertRule(bool enabled, const QString &range_type, const QVariant &low_threshold,
                     const QVariant &high_threshold, const QVariant &activate_sec, const QVariant &deactivate_sec,
                     const QList<AlertActionPtr> &alert_actions)
    : m_enabled(enabled), m_range_type(range_type),
      m_low_threshold(is_json_null(low_threshold) ? QVariant() : low_threshold),
      m_high_threshold(is_json_null(high_threshold) ? QVariant() : high_threshold), m_activate_sec(activate_sec),
      m_deactivate_sec(deactivate_sec), m_alert_actions(alert_actions)
{
}

QString AlertRule::to_string() const
{
    return format("AlertRule: ({}-{}) ({}sec/{}sec) ({})", threshold_text(m_low_threshold),
                  threshold_text(m_high_threshold), m_activate_sec, m_deactivate_sec,
                  m_enabled ? "enabled" : "disabled");
}

// Both bounds are inclusive: between 10 and 20 accepts 10 and 20 but not 20.1. A range type whose
// bound is unset, or one not listed here, is never within, so the rule then counts as outside for
// should_deactivate.
bool AlertRule::is_within_threshold(double value) const
{
    const bool has_low = !is_json_null(m_low_threshold);
    const bool has_high = !is_json_null(m_high_threshold);
    if (m_range_type == RANGE_BETWEEN)
        return has_low && has_high && m_low_threshold.toDouble() <= value && value <= m_high_threshold.toDouble();
    if (m_range_type == RANGE_GREATHER_THAN_EQUAL)
        return has_low && value >= m_low_threshold.toDouble();
    if (m_range_type == RANGE_LESS_THAN_EQUAL)
        return has_high && value <= m_high_threshold.toDouble();
    return false;
}

// The first call in range only starts the timer and answers false, even with a delay of 0; one
// call out of range discards the wait. The timer is not cleared on success, so later calls in
// range keep answering true and the caller must remember what is already on.
bool AlertRule::should_activate(double value, AlertTime now)
{
    if (!m_enabled)
        return false;
    if (!is_within_threshold(value)) {
        m_activate_start.reset();
        return false;
    }
    if (!m_activate_start) {
        m_activate_start = now;
        return false;
    }
    // With a delay of 2 and a start at 10.0, a call at 11.9 gives 1 whole second and false, and
    // one at 12.0 gives 2 and true. A delay of 2.5 is therefore reached only at 3 seconds.
    return whole_seconds(*m_activate_start, now) >= m_activate_sec.toDouble();
}

// Mirrors should_activate with its own timer, which starts at the first value outside the range
// and is dropped when a value returns inside. A disabled rule answers false here as well, so
// switching off its actions is left to the caller; AlertEngine does so in switch_off_stale.
bool AlertRule::should_deactivate(double value, AlertTime now)
{
    if (!m_enabled)
        return false;
    if (is_within_threshold(value)) {
        m_deactivate_start.reset();
        return false;
    }
    if (!m_deactivate_start) {
        m_deactivate_start = now;
        return false;
    }
    return whole_seconds(*m_deactivate_start, now) >= m_deactivate_sec.toDouble();
}

ConfigMap AlertRule::to_dict() const
{
    ConfigMap map;
    map.set_value(QStringLiteral("enabled"), m_enabled);
    map.set_value(QStringLiteral("range_type"), m_range_type);
    map.set_value(QStringLiteral("low_threshold"), stored_or_null(m_low_threshold));
    map.set_value(QStringLiteral("high_threshold"), stored_or_null(m_high_threshold));
    map.set_value(QStringLiteral("activate_sec"), m_activate_sec);
    map.set_value(QStringLiteral("deactivate_sec"), m_deactivate_sec);
    // Keeps the order of the actions. Each pointer is dereferenced, so the list must hold no null;
    // from_dict appends none.
    ConfigList actions;
    for (const AlertActionPtr &action : m_alert_actions)
        actions.append(QVariant::fromValue(action->to_dict()));
    map.set_value(QStringLiteral("alert_actions"), QVariant::fromValue(actions));
    return map;
}

QByteArray AlertRule::to_json() const
{
    return json::write(QVariant::fromValue(to_dict()), json::Style::Inline);
}

// Throws at the first malformed member, so no partly read rule is returned. The thresholds and
// delays must be present, whereas the action list may be missing.
std::shared_ptr<AlertRule> AlertRule::from_dict(const ConfigMap &map)
{
    const QVariant enabled = required(map, "enabled");
    // A number is accepted as well as a boolean; toBool below turns 0 into false and 1 into true.
    if (enabled.typeId() != QMetaType::Bool && !is_json_number(enabled))
        throw AlertFormatError("enabled is not a boolean");
    const QVariant range_type = required(map, "range_type");
    if (!is_json_null(range_type) && range_type.typeId() != QMetaType::QString)
        throw AlertFormatError("range_type is not a text");
    const QVariant low = read_threshold(map, "low_threshold");
    const QVariant high = read_threshold(map, "high_threshold");
    const QVariant activate_sec = read_delay(map, "activate_sec");
    const QVariant deactivate_sec = read_delay(map, "deactivate_sec");

    QList<AlertActionPtr> actions;
    // Read without `required`: a missing or null list gives a rule with no actions.
    const QVariant stored_actions = map.value(QStringLiteral("alert_actions"));
    if (!is_json_null(stored_actions)) {
        const auto list = as_config_list(stored_actions);
        if (!list)
            throw AlertFormatError("alert_actions is not a list");
        for (const QVariant &item : list->items()) {
            const auto action_map = as_config_map(item);
            if (!action_map)
                throw AlertFormatError("an alert action is not a map");
            // Guards the first() below, which must not be called on an empty list.
            if (action_map->isEmpty())
                throw AlertFormatError("an alert action map has no member");
            // The first key alone decides the kind and with it the reader.
            const QString kind = action_map->keys().first();
            // These kinds have no reader, so the factory would throw and the whole rule would be
            // lost; skipping them keeps the rule and its other actions. They are gone from the map
            // when the rule is next written.
            if (kind == LedAlertAction::NAME || kind == ShiftLightAlertAction::NAME) {
                log_warning("AlertRule: skipping stored alert action {}, which is not supported", kind);
                continue;
            }
            // The factory answers nothing when the kind's member is null, and such an entry is
            // dropped without a message.
            if (AlertActionPtr action = AlertActionFactory::create_alertaction_from_dict(kind, *action_map))
                actions.append(action);
        }
    }
    return std::make_shared<AlertRule>(enabled.toBool(), range_type.toString(), low, high, activate_sec,
                                       deactivate_sec, actions);
}

std::shared_ptr<AlertRule> AlertRule::from_json(const QByteArray &text)
{
    try {
        // Translates a parse error so that callers handle one exception type; an AlertFormatError
        // from from_dict passes through as it is.
        return from_dict(ConfigMap::from_json(text));
    } catch (const JsonError &e) {
        throw AlertFormatError(e.what());
    }
}

bool AlertRule::value_equals(const AlertRule *other) const
{
    if (!other)
        return false;
    // Null matches only null, never 0, and numbers compare as doubles, so 5 equals 5.0 whatever
    // type they were stored in.
    auto same = [](const QVariant &a, const QVariant &b) {
        if (is_json_null(a) || is_json_null(b))
            return is_json_null(a) && is_json_null(b);
        return a.toDouble() == b.toDouble();
    };
    return m_enabled == other->m_enabled && m_range_type == other->m_range_type
           && same(m_low_threshold, other->m_low_threshold) && same(m_high_threshold, other->m_high_threshold)
           && same(m_activate_sec, other->m_activate_sec) && same(m_deactivate_sec, other->m_deactivate_sec)
           && m_alert_actions == other->m_alert_actions;
}

// Signals only a real change, as set_range_type does; the threshold, delay and action setters
// below signal on every call.
void AlertRule::set_enabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void AlertRule::set_range_type(const QString &range_type)
{
    if (range_type == m_range_type)
        return;
    m_range_type = range_type;
    emit changed();
}

// A timer already running is kept; the new bound takes effect at the next evaluation.
void AlertRule::set_low_threshold(const QVariant &threshold)
{
    m_low_threshold = is_json_null(threshold) ? QVariant() : threshold;
    emit changed();
}

void AlertRule::set_high_threshold(const QVariant &threshold)
{
    m_high_threshold = is_json_null(threshold) ? QVariant() : threshold;
    emit changed();
}

// Stored unchecked, so the caller must pass a number. A running wait is measured against the new
// delay from its old start.
void AlertRule::set_activate_sec(const QVariant &seconds)
{
    m_activate_sec = seconds;
    emit changed();
}

void AlertRule::set_deactivate_sec(const QVariant &seconds)
{
    m_deactivate_sec = seconds;
    emit changed();
}

// Does not switch off actions that drop out of the list; AlertEngine finds them missing at its
// next pass for the channel and does it then.
void AlertRule::set_alert_actions(const QList<AlertActionPtr> &actions)
{
    m_alert_actions = actions;
    emit changed();
}

} // namespace brimla
