import QtQuick
import QtQuick.Layouts
import Brimla.Uix
import Brimla.Views

// Edits the colour of a colour action: "Gauge Color" beside its colour block.
RowLayout {
    id: root

    property var alertaction: null
    readonly property alias color_block: block

    // After every change made to the action.
    signal alert_updated()

    function _on_select_color(rgba) {
        root.alertaction.color_rgba = rgba
        root.alert_updated()
    }

    spacing: 0

    FieldLabel {
        objectName: "gauge_color_label"
        text: "Gauge Color"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
    }
    Item {
        id: half
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1

        AlertActionColorBlock {
            id: block
            objectName: "color_block"
            anchors.centerIn: parent
            width: half.width / 2
            height: half.height / 2
            rgba: root.alertaction ? root.alertaction.color_rgba : []
            onColor_chosen: (rgba) => root._on_select_color(rgba)
        }
    }
}
