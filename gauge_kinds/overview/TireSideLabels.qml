import QtQuick
import QtQuick.Layouts
import Brimla.GaugeKinds

// The value column of a tyre corner: while the tyre has two or more zones, its zone labels one
// above the other (zone 0 at the top) in a box 0.6 of the column's height, aligned by the
// corner's `halign`.
Item {
    id: root

    required property TireCornerBase corner

    ColumnLayout {
        objectName: "side_labels"
        anchors.centerIn: parent
        width: root.width
        height: root.height * 0.6
        spacing: 0

        Repeater {
            model: root.corner.labels_beside ? root.corner.labels : []

            TireHeatLabel {
                required property ZoneLabel modelData
                objectName: "zone_label"
                Layout.fillWidth: true
                Layout.fillHeight: true
                horizontalAlignment: modelData ? modelData.alignment : Text.AlignHCenter
                text: modelData ? modelData.text : ""
                color: modelData ? modelData.color : "transparent"
            }
        }
    }
}
