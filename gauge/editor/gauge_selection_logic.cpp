/*
 * Keeps the row list for choosing a gauge type and writes the choice into the section's config. A
 * new config or a changed name list goes through rebuild_rows(), which derives rows and selection
 * from the stored type key. A click goes through gauge_selected(), which patches the two affected
 * rows in place, stores the key and announces the type's extra screens. Display names are turned
 * into type keys by type_of() in both paths.
 */
#include "gauge/editor/gauge_selection_logic.h"

#include "gauge/editor/gauge_config_map.h"
#include "gauge/registry/gauge_registry.h"

#include <algorithm>

namespace brimla {

namespace {

// One list shared by all tabs, created on first use. The constructor copies it, so a later change
// reaches only tabs made afterwards.
QStringList &hidden_by_default()
{
    static QStringList names;
    return names;
}

} // namespace

GaugeSelectionLogic::GaugeSelectionLogic(QQuickItem *parent)
    : BaseGaugeCustomizationView(parent), m_hidden_gauges(hidden_by_default())
{
    // Turns the factory's table round, from type key to info into display name to key. Two types
    // with the same display name would leave one entry, the last one inserted. No rows are built
    // here; that waits for the config.
    QVariantMap gauges;
    const auto info = get_gauges_info_from_factory();
    for (const QString &key : info.keys())
        gauges.insert(info.value(key).display_name, key);
    m_available_gauges = gauges;
}

void GaugeSelectionLogic::set_default_hidden_gauges(const QStringList &names) { hidden_by_default() = names; }

QStringList GaugeSelectionLogic::default_hidden_gauges() { return hidden_by_default(); }

void GaugeSelectionLogic::set_available_gauges(const QVariantMap &gauges)
{
    m_available_gauges = gauges;
    emit available_gauges_changed();
    rebuild_rows();
}

void GaugeSelectionLogic::set_hidden_gauges(const QStringList &names)
{
    if (m_hidden_gauges == names)
        return;
    m_hidden_gauges = names;
    emit hidden_gauges_changed();
    rebuild_rows();
}

// Gives an empty string both without a config and when the stored value is not a string;
// is_configuration_valid() relies on that.
QString GaugeSelectionLogic::current_gauge() const
{
    if (!has_gauge_config())
        return {};
    const QVariant value = gauge_config().value(gauge_config_map::GAUGE);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Changes only the config and signals it. The rows and m_selected_index are the caller's business,
// as in gauge_selected().
void GaugeSelectionLogic::set_current_gauge(const QString &type_key)
{
    if (!has_gauge_config() || current_gauge() == type_key)
        return;
    gauge_config().set_value(gauge_config_map::GAUGE, type_key);
    emit current_gauge_changed();
    emit is_configuration_valid_changed();
}

// A name absent from the map, or mapped to something other than a string, is looked up in the
// registry. An unknown name gives an empty string.
QString GaugeSelectionLogic::type_of(const QString &display_name) const
{
    const QVariant key = m_available_gauges.value(display_name);
    if (key.isValid() && key.typeId() == QMetaType::QString)
        return key.toString();
    return get_gauge_factory_name(display_name).value_or(QString());
}

void GaugeSelectionLogic::on_gauge_config()
{
    emit current_gauge_changed();
    emit is_configuration_valid_changed();
    rebuild_rows();
}

void GaugeSelectionLogic::rebuild_rows()
{
    m_rows.clear();
    m_selected_index = -1;
    if (m_available_gauges.isEmpty() || !has_gauge_config()) {
        emit rows_changed();
        return;
    }
    QStringList names = m_available_gauges.keys();
    std::sort(names.begin(), names.end());
    const QString current = current_gauge();
    // Counts visible rows only: with names A, B, C and B hidden, A gets 0 and C gets 1. The index
    // therefore matches the position in m_rows that gauge_selected() expects.
    int index = 0;
    for (const QString &name : std::as_const(names)) {
        if (m_hidden_gauges.contains(name))
            continue;
        // Without the empty test, a name with no known type would match a config with no gauge,
        // since both give an empty string.
        const bool selected = !current.isEmpty() && type_of(name) == current;
        if (selected) {
            m_selected_index = index;
            emit extended_screen_builders(gauge_factory_get_config_screen_builders(current));
        }
        m_rows << QVariantMap{{QStringLiteral("index"), index}, {QStringLiteral("name"), name},
                              {QStringLiteral("selected"), selected}};
        ++index;
    }
    emit rows_changed();
}

void GaugeSelectionLogic::gauge_selected(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const QString name = m_rows.at(index).toMap().value(QStringLiteral("name")).toString();
    const QString type_key = type_of(name);
    if (!type_key.isEmpty() && type_key != current_gauge()) {
        if (m_selected_index >= 0 && m_selected_index < m_rows.size()) {
            // Rows are maps held by value inside variants, so each is taken out, changed and put
            // back.
            QVariantMap row = m_rows.at(m_selected_index).toMap();
            row.insert(QStringLiteral("selected"), false);
            m_rows[m_selected_index] = row;
        }
        QVariantMap row = m_rows.at(index).toMap();
        row.insert(QStringLiteral("selected"), true);
        m_rows[index] = row;
        // The selected flags are already updated here, so a listener to current_gauge_changed
        // reads rows that agree with the new key.
        set_current_gauge(type_key);
        emit extended_screen_builders(gauge_factory_get_config_screen_builders(type_key));
        m_selected_index = index;
    }
    emit config_updated();
    emit rows_changed();
}

ScreenBuilders GaugeSelectionLogic::get_extended_screen_builders() const
{
    const QString current = current_gauge();
    return current.isEmpty() ? ScreenBuilders() : gauge_factory_get_config_screen_builders(current);
}

} // namespace brimla
