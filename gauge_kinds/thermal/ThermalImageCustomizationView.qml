import QtQuick
import Brimla.Uix
import Brimla.Gauge
import Brimla.GaugeKinds

// The thermal image gauge's "Settings" tab: a settings panel of the image options with the
// number and channel range items.
ThermalImageCustomizationLogic {
    id: root

    readonly property alias panel: panel

    onPanel_readyChanged: {
        if (!root.panel_ready)
            return
        panel.register_type("spin_editor", spin_item)
        panel.register_type("channel_override_editor", override_item)
        panel.json_data = root.panel_json
    }

    SettingsPanel {
        id: panel
        objectName: "settings_panel"
        anchors.fill: parent
        title: root.panel_title
        config: root.config
        onSetting_changed: (section, key, value) => root.setting_changed(section, key, value)
    }

    Component { id: spin_item; SpinValueSetting {} }
    Component { id: override_item; ChannelOverrideSetting { enable_color: false; enable_precision: false; default_min_value: 0; default_max_value: 255 } }
}
