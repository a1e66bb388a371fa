#pragma once

#include "gauge/settings_tabs/settings_panel_view.h"

namespace brimla {

// The "Settings" tab of the car overview: sensors, channel names, thresholds and tyre zones. Each
// write also rebuilds the section's "channel" list: the channels the options enable.
class OverviewCustomizationLogic : public SettingsPanelCustomizationView
{
    Q_OBJECT
    QML_ELEMENT

public:
    using SettingsPanelCustomizationView::SettingsPanelCustomizationView;
    QString panel_title() const override { return QStringLiteral("Overview Settings"); }
    QString settings_key() const override { return QStringLiteral("overview"); }
    QString panel_section() const override { return QStringLiteral("overview_prefs"); }
    Defaults defaults() const override;
    QString description_file() const override { return QStringLiteral("resource/settings/overview_settings.json"); }
    bool accepts(const QString &option, const QString &text) const override;

    // The channels the options of the panel section enable, in the order the gauge asks for them.
    static QStringList enabled_channels(const EnhancedConfigParser &parser, const QString &section);
    // A zone count: the empty text (an emptied number) is 0; nothing for other text.
    static std::optional<int> zone_count(const QString &text);

protected:
    void after_write() override;
    QString class_name() const override { return QStringLiteral("OverviewCustomizationView"); }
};

} // namespace brimla
