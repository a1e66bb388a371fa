/*
 * Loads, checks and writes back the options of a settings-panel tab. When the gauge configuration
 * arrives, on_gauge_config fills the parser with defaults, writes them out if the key is absent,
 * lays the stored texts over them and reads the panel description before it announces the panel as
 * ready. Later changes go through setting_changed to write_section, which saves the whole
 * configuration object and then runs the after_write hook.
 */
#include "gauge/settings_tabs/settings_panel_view.h"

#include "core/util/logger.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>

namespace brimla {

SettingsPanelCustomizationView::SettingsPanelCustomizationView(QQuickItem *parent)
    : BaseGaugeCustomizationView(parent), m_config(new SettingsConfig(this))
{
}

bool SettingsPanelCustomizationView::accepts(const QString &, const QString &) const
{
    return true;
}

void SettingsPanelCustomizationView::on_gauge_config()
{
    EnhancedConfigParser &parser = m_config->parser();
    const QString section_name = panel_section();
    // Defaults go in before the stored options are read, because a rejected option is merely
    // skipped and so keeps what the parser already holds.
    parser.adddefaultsection(section_name);
    for (const auto &[option, text] : defaults())
        parser.setdefault(section_name, option, text);

    ConfigMap section = gauge_config();
    if (!section.contains(settings_key()))
        write_section();

    // The stored options win over the defaults, where the kind accepts them.
    const auto stored = section.map(settings_key());
    if (stored) {
        for (const QString &name : stored->keys()) {
            const auto options = stored->map(name);
            if (!options) {
                log_warning("{}: Ignoring the settings section {}: not a map", class_name(), name);
                continue;
            }
            // Stored sections other than the panel's own are created here too, so their options
            // are kept and written back by the next write_section.
            parser.adddefaultsection(name);
            for (const QString &option : options->keys()) {
                const QVariant value = options->value(option);
                const bool is_text = value.typeId() == QMetaType::QString;
                // Only texts count: a stored number 1 is refused where "1" passes. The name is
                // lowered because the accepts overrides compare against lower-case names.
                if (!is_text || !accepts(option.toLower(), value.toString())) {
                    log_warning("{}: Ignoring the option {} = '{}'; it keeps '{}'", class_name(), option,
                                value.toString(), parser.find(name, option).value_or(QString()));
                    continue;
                }
                parser.set(name, option, value.toString());
            }
        }
    }

    // Cleared first, so a failed read leaves an empty description and not the one from an earlier
    // configuration.
    m_panel_json.clear();
    const QString base = settings() ? settings()->base_dir() : QString();
    // A description in the resources (":/...") is read as it stands, others below the resource folder.
    const bool in_resources = description_file().startsWith(QLatin1Char(':'));
    QFile file(in_resources ? description_file() : QDir(base).filePath(description_file()));
    if ((base.isEmpty() && !in_resources) || !file.open(QIODevice::ReadOnly))
        log_error("{}: Cannot read the panel description {}", class_name(), file.fileName());
    else
        m_panel_json = QString::fromUtf8(file.readAll());
    // Set even when the description could not be read, so readiness does not promise a non-empty
    // panel_json.
    m_panel_ready = true;
    emit panel_ready_changed();
}

// The arguments go unused since the whole object is written; the new value must already be in the
// configuration object when this is called.
void SettingsPanelCustomizationView::setting_changed(const QString &, const QString &, const QString &)
{
    write_section();
}

void SettingsPanelCustomizationView::write_section()
{
    ConfigMap section = gauge_config();
    section.set_value(settings_key(), QVariant::fromValue(ConfigMap::from_variant_map(m_config->to_variant_map())));
    after_write();
}

SettingsPanelCustomizationView::Defaults VideoCustomizationLogic::defaults() const
{
    return {{QStringLiteral("current camera"), QStringLiteral("Camera 1")}, {QStringLiteral("zoom_to_fill"), QStringLiteral("0")}};
}

bool VideoCustomizationLogic::accepts(const QString &option, const QString &text) const
{
    if (option == QLatin1String("zoom_to_fill"))
        return text == QLatin1String("0") || text == QLatin1String("1");
    return true;
}

QVariant SettingsTabRules::override_map(const QString &text)
{
    // Text that does not parse gives a null document, which fails the object test just as a JSON
    // array does.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return QVariant::fromValue(ConfigMap());
    return QVariant::fromValue(ConfigMap::from_variant_map(document.object().toVariantMap()));
}

} // namespace brimla
