import QtQuick
import Brimla.Theme
import Brimla.Uix

// One row of the "Gauge Type" tab: a check box and the type's display name, backed by the
// accent colour while selected.
Item {
    id: root

    property int index: 0
    property string name: ""
    property bool selected: false
    property var gauge_selected_callback: null

    height: 56

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width - 15
        visible: root.selected
        color: Theme.default_accent_color
    }

    TouchRippleIconButton {
        id: check
        objectName: "gauge_check"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        icon: root.selected ? "checkbox-marked-outline" : "checkbox-blank-outline"
        icon_size: 30
        onRelease: {
            if (root.gauge_selected_callback)
                root.gauge_selected_callback(root.index)
        }
    }

    Text {
        anchors.left: check.right
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        text: root.name
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: Theme.text_color
        font.family: Fonts.text_family
        font.weight: Fonts.weight("regular")
        font.pixelSize: Math.max(1, Math.min(root.width / 12, 22))
        elide: Text.ElideRight
    }
}
