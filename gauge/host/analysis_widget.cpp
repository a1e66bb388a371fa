/*
 * Keeps the configuration map of a gauge host and guards the ways into it. Maps set from C++ and
 * values written from QML meet in set_gauge_config, which renames a retired gauge type inside the
 * map before storing it. The clean-up of visual settings is separate and works on two maps handed
 * to it.
 */
#include "gauge/host/analysis_widget.h"

#include "core/util/logger.h"
#include "gauge/editor/gauge_config_map.h"
#include "gauge/registry/gauge_registry.h"

namespace brimla {

AnalysisWidget::AnalysisWidget(QQuickItem *parent) : QQuickItem(parent) {}

void AnalysisWidget::set_gauge_config(const ConfigMap &config)
{
    // Runs before the early return, so handing in the map already held still migrates its type,
    // though without a change signal.
    migrate_gauge_config(config);
    if (m_gauge_config.is_same(config))
        return;
    m_gauge_config = config;
    emit gauge_config_changed();
}

QVariant AnalysisWidget::gauge_config_variant() const { return QVariant::fromValue(m_gauge_config); }

void AnalysisWidget::set_gauge_config_variant(const QVariant &config)
{
    if (const auto map = as_config_map(config)) {
        set_gauge_config(*map);
        return;
    }
    // Null clears the configuration to a new empty map, while any other value that is not a map
    // leaves the old one in place.
    if (is_json_null(config)) {
        set_gauge_config(ConfigMap());
        return;
    }
    log_warning("AnalysisWidget: Ignoring a gauge configuration that is not a map");
}

bool AnalysisWidget::migrate_gauge_config(const ConfigMap &config)
{
    auto section = config.map(gauge_config_map::GAUGE_TYPE);
    if (!section || section->isEmpty())
        return false;
    const QVariant stored = section->value(gauge_config_map::GAUGE);
    if (stored.typeId() != QMetaType::QString)
        return false;
    const QString old_key = stored.toString();
    const QString new_key = migrate_gauge_type(old_key);
    if (new_key == old_key)
        return false;
    // Writes into the section of the caller's map, so its other holders see the new key too.
    section->set_value(gauge_config_map::GAUGE, new_key);
    log_info("AnalysisWidget: migrated gauge {} to {}", old_key, new_key);
    return true;
}

void AnalysisWidget::post_process_visual_settings(const ConfigMap &current, const ConfigMap &edited)
{
    const std::optional<QString> old_type = gauge_config_map::gauge_type(current);
    const std::optional<QString> new_type = gauge_config_map::gauge_type(edited);
    if (old_type == new_type)
        return;
    const auto old_visual = gauge_config_map::visual_settings(current);
    const auto new_visual = gauge_config_map::visual_settings(edited);
    if (!new_visual || new_visual->isEmpty())
        return;
    if (!old_visual || *old_visual != *new_visual)
        return;
    if (auto settings = edited.map(gauge_config_map::SETTINGS))
        settings->remove(gauge_config_map::VISUAL_SETTINGS);
}

} // namespace brimla
