import QtQuick
import Brimla.Uix
import Brimla.Gauge

// The car overview's "Settings" tab: a settings panel of the overview options with the
// thresholds and number items.
OverviewCustomizationLogic {
    id: root

    readonly property alias panel: panel
    property var _channels: []

    Component.onCompleted: Qt.callLater(function() { root.ask_for_channels(function(channels) { root._channels = channels }) })

    onPanel_readyChanged: {
        if (!root.panel_ready)
            return
        panel.register_type("warn_alert_editor", threshold_item)
        panel.register_type("spin_editor", spin_item)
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

    Component { id: threshold_item; SettingOverviewThreshold {} }
    Component { id: spin_item; SpinValueSetting {} }
}
