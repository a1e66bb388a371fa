import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.GaugeKinds

// The face of one lap of the thermal image gauge: the picture fills the view (drawn by the
// view itself, behind these labels), the message of missing channels over it and the lap's
// title along the bottom.
ThermalImageViewBase {
    id: root

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredWidth: 1

    FieldLabel {
        objectName: "message_label"
        anchors.fill: parent
        text: root.message.replace(/\r\n/g, "\n")
        weight: "regular"
        elide: Text.ElideNone
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Math.max(1, Math.min(30, 0.8 * root.height))
        color: ColorScheme.get_dark_primary_text()
    }

    FieldLabel {
        objectName: "title_label"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 30
        text: root.title
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        outline_width: 1
        outline_color: "black"
    }
}
