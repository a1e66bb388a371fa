import QtQuick
import Brimla.Uix
import Brimla.Gauge

// The video gauge's "Settings" tab: the camera and the zoom.
VideoCustomizationLogic {
    id: root

    readonly property alias panel: panel
    property var _channels: []

    Component.onCompleted: Qt.callLater(function() { root.ask_for_channels(function(channels) { root._channels = channels }) })

    onPanel_readyChanged: if (root.panel_ready) panel.json_data = root.panel_json

    SettingsPanel {
        id: panel
        objectName: "settings_panel"
        anchors.fill: parent
        title: root.panel_title
        config: root.config
        onSetting_changed: (section, key, value) => root.setting_changed(section, key, value)
    }
}
