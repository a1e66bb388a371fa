import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views

// Shows an alert light action: which light, its flash rate and its colour. Alert lights cannot be
// stored or switched, so the editor only shows them.
RowLayout {
    id: root

    property var alertaction: null
    readonly property alias led_selector: led_selector
    readonly property alias flash_selector: flash_selector
    readonly property alias color_block: block

    // Rate in Hz -> text, listed by rate.
    function _flash_map() { return { "0": "Solid", "1": "1Hz", "5": "5Hz", "10": "10Hz" } }

    function _refresh_view() {
        if (!root.alertaction)
            return
        led_selector.setValueMap(led_selector.value_map)
        flash_selector.setValueMap(root._flash_map(), null, (v) => Number(v))
        led_selector.setFromValue(AlertEditorRules.led_position(root.alertaction))
        flash_selector.setFromValue(AlertEditorRules.flash_rate(root.alertaction))
    }

    onAlertactionChanged: root._refresh_view()
    Component.onCompleted: root._refresh_view()

    spacing: 0

    ColumnLayout {
        spacing: 10
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 60

        Item { Layout.fillHeight: true }
        AlertActionEditorRow {
            text: "LED"
            MappedSpinner {
                id: led_selector
                objectName: "led_selector"
                enabled: false
                height: parent.height
                value_map: ({ "left": "Left", "right": "Right" })
            }
        }
        AlertActionEditorRow {
            text: "Flash"
            MappedSpinner {
                id: flash_selector
                objectName: "flash_selector"
                enabled: false
                height: parent.height
            }
        }
        AlertActionEditorRow {
            text: "Color"
            AlertActionColorBlock {
                id: block
                objectName: "color_block"
                enabled: false
                width: parent.height
                height: parent.height
                rgba: root.alertaction ? root.alertaction.color_rgba : []
            }
        }
        Item { Layout.fillHeight: true }
    }
    FieldLabel {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 40
    }
}
