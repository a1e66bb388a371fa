#pragma once

#include "gauge/settings_tabs/settings_panel_view.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The "Settings" tab of the thermal image gauge: the channel prefix, the image's rows and
// columns, the pixels packed into one channel value, the heat range and the legend. Each write
// also rebuilds the section's "channel" list: the prefix followed by 1 ... the channels the
// image needs. Its face is ThermalImageCustomizationView.qml.
class ThermalImageCustomizationLogic : public SettingsPanelCustomizationView
{
    Q_OBJECT
    QML_ELEMENT

public:
    using SettingsPanelCustomizationView::SettingsPanelCustomizationView;
    QString panel_title() const override { return QStringLiteral("Thermal Image Settings"); }
    QString settings_key() const override { return QStringLiteral("thermalimage"); }
    QString panel_section() const override { return QStringLiteral("thermalimage_prefs"); }
    Defaults defaults() const override;
    // The module's own description (a resource path, which the base reads as it stands).
    QString description_file() const override
    {
        return QStringLiteral(":/qt/qml/Brimla/GaugeKinds/thermal/thermalimage_settings.json");
    }

    // The channels the stored options need.
    QStringList needed_channels() const;

protected:
    void after_write() override;
    // The tab's name in log lines.
    QString class_name() const override { return QStringLiteral("ThermalImageCustomizationView"); }
};

} // namespace brimla
