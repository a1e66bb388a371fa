#pragma once

#include "core/alerts/alert_rule_collection.h"
#include "core/settings/user_prefs.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brimla {

class BrimlaUserPrefs;
class ClockTrigger;

// The list of every channel that has stored alert rules: one row per channel with the count of
// its rules, to edit (on a copy, stored on OK) or delete them, and a channel chooser for a first
// rule. AlertRulesList.qml gives it its look. It rebuilds 0.5 s after the preferences are set and
// after each change it makes.
class AlertRulesListBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::UserPrefs *prefs READ prefs WRITE set_prefs NOTIFY prefs_changed)
    // channel name -> the channel's metadata: a map with "min", "max" and "prec" (the catalogue's
    // JSON form) or "precision"
    Q_PROPERTY(QVariantMap channel_metas READ channel_metas WRITE set_channel_metas NOTIFY channel_metas_changed)
    Q_PROPERTY(QString info_msg READ info_msg NOTIFY rows_changed)
    // [{channel, text}] in channel name order
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)

public:
    static constexpr double REBUILD_DELAY = 0.5;
    // The range of a channel without metadata.
    static constexpr double DEFAULT_MINVAL = -1000;
    static constexpr double DEFAULT_MAXVAL = 1000;
    static constexpr int DEFAULT_PRECISION = 2;

    explicit AlertRulesListBase(QQuickItem *parent = nullptr);
    ~AlertRulesListBase() override;

    UserPrefs *prefs() const { return m_prefs; }
    void set_prefs(UserPrefs *prefs);
    QVariantMap channel_metas() const { return m_channel_metas; }
    void set_channel_metas(const QVariantMap &metas);
    QString info_msg() const { return m_info_msg; }
    QVariantList rows() const { return m_rows; }

    // "{} alert rule", plus "s" unless the count is exactly 1.
    static QString count_text(int count);

    // The sorted names of `channel_metas`.
    Q_INVOKABLE QStringList channel_names() const;
    // {min_value, max_value, precision} from the channel's metadata, or the defaults.
    Q_INVOKABLE QVariantMap channel_range(const QString &channel) const;
    Q_INVOKABLE double channel_min(const QString &channel) const { return channel_range(channel).value("min_value").toDouble(); }
    Q_INVOKABLE double channel_max(const QString &channel) const { return channel_range(channel).value("max_value").toDouble(); }
    Q_INVOKABLE int channel_precision(const QString &channel) const { return channel_range(channel).value("precision").toInt(); }
    // A copy of the channel's stored collection (a new empty one when it has none) to edit; it
    // lives until end_edit or the next begin_edit.
    Q_INVOKABLE QObject *begin_edit(const QString &channel);
    // Stores the copy being edited under its channel and rebuilds.
    Q_INVOKABLE void save_edit();
    Q_INVOKABLE void end_edit();
    QObject *edited() const { return m_edited.get(); }
    // Deletes the channel's stored rules and rebuilds.
    Q_INVOKABLE void delete_rules(const QString &channel);
    // Rebuilds at once.
    Q_INVOKABLE void rebuild();

signals:
    void prefs_changed();
    void channel_metas_changed();
    void rows_changed();

private:
    BrimlaUserPrefs *brimla_prefs() const;
    void schedule_rebuild();

    QPointer<UserPrefs> m_prefs;
    QMetaObject::Connection m_prefs_connection;
    QVariantMap m_channel_metas;
    QString m_info_msg;
    QVariantList m_rows;
    AlertRuleCollectionPtr m_edited;
    QString m_edited_channel;
    std::unique_ptr<ClockTrigger> m_rebuild;
};

} // namespace brimla
