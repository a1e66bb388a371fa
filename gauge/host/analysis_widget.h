#pragma once

#include "core/util/config_map.h"

#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// What both gauge hosts share: the gauge configuration map (the very map the host, its gauge
// and the page's saved layout hold), the migration of retired gauge types whenever the map is
// set, and the clean-up of visual settings when the edited gauge changes its type.
class AnalysisWidget : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AnalysisWidget is the base of the gauge hosts")
    // The gauge configuration map; QML may write a plain object, which becomes a new map.
    Q_PROPERTY(QVariant gauge_config READ gauge_config_variant WRITE set_gauge_config_variant NOTIFY gauge_config_changed)

public:
    // The delay of every data request, in seconds.
    static constexpr double ADD_LIVE_LAP_DELAY = 0.5;

    explicit AnalysisWidget(QQuickItem *parent = nullptr);

    ConfigMap gauge_config() const { return m_gauge_config; }
    // Takes the map itself (no copy) and migrates a retired gauge type in it.
    void set_gauge_config(const ConfigMap &config);
    QVariant gauge_config_variant() const;
    void set_gauge_config_variant(const QVariant &config);

    // Replaces a retired type key under "Gauge Type" / "gauge" of the map in place; logs
    // "AnalysisWidget: migrated gauge %s to %s". True when it changed the map.
    static bool migrate_gauge_config(const ConfigMap &config);

    // Drops "Settings" / "visual_settings" from the edited copy when the type changed between
    // the current map and the copy, the two visual settings are equal and the copy's is not
    // empty: a kind changed without touching its look starts from the new kind's defaults.
    static void post_process_visual_settings(const ConfigMap &current, const ConfigMap &edited);

signals:
    void gauge_config_changed();

private:
    ConfigMap m_gauge_config;
};

} // namespace brimla
