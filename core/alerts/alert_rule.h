#pragma once

#include "core/alerts/alert_action.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace brimla {

// Time stamps of alert evaluation: a monotonic clock, so a change of the wall
// clock never starts or ends an alert. Tests and the engine pass their own.
using AlertClock = std::chrono::steady_clock;
using AlertTime = AlertClock::time_point;

// One alert rule on a channel's newest value: while the value stays inside the
// rule's range for `activate_sec` whole seconds the rule reports that its actions
// should switch on; while it stays outside for `deactivate_sec` whole seconds,
// that they should switch off. Used on the GUI main loop only.
class AlertRule : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE set_enabled NOTIFY changed)
    Q_PROPERTY(QString range_type READ range_type WRITE set_range_type NOTIFY changed)
    Q_PROPERTY(QVariant low_threshold READ low_threshold WRITE set_low_threshold NOTIFY changed)
    Q_PROPERTY(QVariant high_threshold READ high_threshold WRITE set_high_threshold NOTIFY changed)
    Q_PROPERTY(QVariant activate_sec READ activate_sec WRITE set_activate_sec NOTIFY changed)
    Q_PROPERTY(QVariant deactivate_sec READ deactivate_sec WRITE set_deactivate_sec NOTIFY changed)

public:
    static inline const QString RANGE_BETWEEN = QStringLiteral("-");
    static inline const QString RANGE_LESS_THAN_EQUAL = QStringLiteral("<=");
    static inline const QString RANGE_GREATHER_THAN_EQUAL = QStringLiteral(">=");

    // Thresholds and delays are numbers (or a null threshold, QVariant()); they are
    // kept as given, so whole numbers are stored back as whole numbers.
    AlertRule(bool enabled, const QString &range_type, const QVariant &low_threshold, const QVariant &high_threshold,
              const QVariant &activate_sec = 0, const QVariant &deactivate_sec = 0,
              const QList<AlertActionPtr> &alert_actions = {});

    // "AlertRule: ({}-{}) ({}sec/{}sec) ({})"
    QString to_string() const;

    // True when the rule should switch on at this value and time; keeps the
    // activation timer (the first inside sample only starts it).
    bool should_activate(double value, AlertTime now);
    // True when the rule should switch off at this value and time; keeps the
    // deactivation timer.
    bool should_deactivate(double value, AlertTime now);
    // Whether the value is inside the range; a range type other than the three, or
    // a null threshold the range needs, makes every value outside.
    bool is_within_threshold(double value) const;

    ConfigMap to_dict() const;
    QByteArray to_json() const;
    // Reads the map form. The six members "enabled", "range_type", "low_threshold",
    // "high_threshold", "activate_sec" and "deactivate_sec" are required; a stored
    // LED or shift-light action is logged and skipped; any other unreadable action
    // throws AlertFormatError.
    static std::shared_ptr<AlertRule> from_dict(const ConfigMap &map);
    static std::shared_ptr<AlertRule> from_json(const QByteArray &text);

    // Equal flags, range, thresholds and delays, and the same action objects in order.
    bool value_equals(const AlertRule *other) const;

    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    QString range_type() const { return m_range_type; }
    void set_range_type(const QString &range_type);
    QVariant low_threshold() const { return m_low_threshold; }
    void set_low_threshold(const QVariant &threshold);
    QVariant high_threshold() const { return m_high_threshold; }
    void set_high_threshold(const QVariant &threshold);
    QVariant activate_sec() const { return m_activate_sec; }
    void set_activate_sec(const QVariant &seconds);
    QVariant deactivate_sec() const { return m_deactivate_sec; }
    void set_deactivate_sec(const QVariant &seconds);

    const QList<AlertActionPtr> &alert_actions() const { return m_alert_actions; }
    void set_alert_actions(const QList<AlertActionPtr> &actions);

    std::optional<AlertTime> activate_start() const { return m_activate_start; }
    std::optional<AlertTime> deactivate_start() const { return m_deactivate_start; }

signals:
    void changed();

private:
    bool m_enabled = false;
    QString m_range_type;
    QVariant m_low_threshold;
    QVariant m_high_threshold;
    QVariant m_activate_sec;
    QVariant m_deactivate_sec;
    QList<AlertActionPtr> m_alert_actions;
    std::optional<AlertTime> m_activate_start;
    std::optional<AlertTime> m_deactivate_start;
};

using AlertRulePtr = std::shared_ptr<AlertRule>;

} // namespace brimla

Q_DECLARE_METATYPE(brimla::AlertRulePtr)
