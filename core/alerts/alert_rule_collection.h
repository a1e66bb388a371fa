#pragma once

#include "core/alerts/alert_rule.h"

#include <QObject>
#include <QThread>

#include <memory>
#include <optional>

namespace brimla {

// The rules that should switch on and off at one value.
struct AlertRuleChanges
{
    QList<AlertRulePtr> activate;
    QList<AlertRulePtr> deactivate;
};

// The alert rules of one channel, evaluated in list order. The preferences hold the
// live collection of each channel; the engine evaluates that very object and the
// editor changes it in place. Used on the GUI main loop only.
class AlertRuleCollection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString channel_name READ channel_name CONSTANT)

public:
    explicit AlertRuleCollection(const QString &channel_name, const QList<AlertRulePtr> &alert_rules = {});

    QString channel_name() const { return m_channel_name; }
    const QList<AlertRulePtr> &alert_rules() const { return m_alert_rules; }
    void set_alert_rules(const QList<AlertRulePtr> &rules);

    // Adds the rule at the end.
    void append(const AlertRulePtr &rule);

    // Runs the activation and then the deactivation test of every rule, in order,
    // at one time stamp (now on the monotonic clock when none is given).
    AlertRuleChanges check_rules(double value, std::optional<AlertTime> now = std::nullopt);

    // A new collection read back from this one's map form: new rules and actions,
    // no timers running, every action inactive.
    std::shared_ptr<AlertRuleCollection> copy() const;

    ConfigMap to_dict() const;
    QByteArray to_json() const;

    // Gives the collection, its rules and their actions to the thread; called on
    // the thread they live in (a collection read by a loader thread is handed to
    // the GUI main loop this way).
    void move_all_to_thread(QThread *thread);
    // Reads {"channel": name, "alert_rules": [...]}; a missing "channel" throws
    // AlertFormatError. A rule that cannot be read is logged and skipped, so one bad
    // rule does not lose the others; the reasons are appended to `skipped` when given.
    static std::shared_ptr<AlertRuleCollection> from_dict(const ConfigMap &map, QStringList *skipped = nullptr);
    static std::shared_ptr<AlertRuleCollection> from_json(const QByteArray &text);

signals:
    void changed();

private:
    QString m_channel_name;
    QList<AlertRulePtr> m_alert_rules;
};

using AlertRuleCollectionPtr = std::shared_ptr<AlertRuleCollection>;

} // namespace brimla

Q_DECLARE_METATYPE(brimla::AlertRuleCollectionPtr)
