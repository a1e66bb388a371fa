#pragma once

#include "core/alerts/alert_action_controller.h"
#include "core/alerts/alert_rule_collection.h"
#include "core/alerts/dashboard_state.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

namespace brimla {

// Turns the rule decisions of a channel's AlertRuleCollection into effects on
// one dashboard's DashboardState, through one controller per action class. It is
// also the alert bar's reply channel for the alerts it raises. Used on the GUI
// main loop only.
class AlertEngine : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<AlertTime()>;

    explicit AlertEngine(DashboardState *dashboard_state, QObject *parent = nullptr);
    ~AlertEngine() override;

    // Replies and acknowledgements from the alert bar: nothing is sent anywhere;
    // answers null so the bar has nothing to report.
    Q_INVOKABLE QVariant send_api_msg(const QVariant &message = QVariant());

    // Evaluates the collection at the channel's newest value and switches
    // actions: first off (rules switching off; and rules that are disabled,
    // removed from the collection, or actions removed from their rule), then on.
    // A null collection switches off what this engine had switched on for the
    // channel, and nothing else.
    void process_rules(const AlertRuleCollectionPtr &collection, const QString &channel, double value);

    // The cached controller for the action's class, made on first use; nothing
    // (logged) for a class without one.
    BaseAlertActionController *get_alert_controller(DashboardState *dashboard_state, const AlertActionPtr &action);

    DashboardState *dashboard_state() const { return m_dashboard_state; }
    const QHash<QString, std::shared_ptr<BaseAlertActionController>> &alert_controllers() const
    {
        return m_alert_controllers;
    }
    // The time of each evaluation (the monotonic clock unless a test sets one).
    void set_clock(Clock clock) { m_clock = std::move(clock); }

private:
    struct Switched
    {
        std::weak_ptr<AlertRule> rule;
        AlertActionPtr action;
    };

    void switch_off(const AlertActionPtr &action, const QString &channel);
    bool switch_on(const AlertActionPtr &action, const QString &channel);
    void switch_off_stale(const AlertRuleCollectionPtr &collection, const QString &channel);

    QPointer<DashboardState> m_dashboard_state;
    QHash<QString, std::shared_ptr<BaseAlertActionController>> m_alert_controllers;
    QHash<QString, QList<Switched>> m_switched_on; // per channel, in switch-on order
    Clock m_clock;
};

} // namespace brimla
