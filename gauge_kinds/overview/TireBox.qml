import QtQuick
import Brimla.GaugeKinds

// The tyre of a tyre corner: an empty strip, the tyre and under it the area that holds the
// label of a tyre with one zone (centred, 0.75 of the area's height), heights 0.2 : 0.8 : 0.2
// with 5 dp between them.
Item {
    id: root

    required property TireCornerBase corner
    property alias direction: tyre.direction
    readonly property alias tire: tyre

    readonly property real share: Math.max(0, root.height - 10) / 1.2

    TireHeatGauge {
        id: tyre
        objectName: "tire"
        y: root.share * 0.2 + 5
        width: root.width
        height: root.share * 0.8
    }

    Item {
        objectName: "under_tire"
        y: tyre.y + tyre.height + 5
        width: root.width
        height: root.share * 0.2

        Repeater {
            model: root.corner.labels_beside ? [] : root.corner.labels

            TireHeatLabel {
                required property ZoneLabel modelData
                objectName: "zone_label"
                anchors.centerIn: parent
                width: parent ? parent.width : 0
                height: parent ? parent.height * 0.75 : 0
                horizontalAlignment: Text.AlignHCenter
                text: modelData ? modelData.text : ""
                color: modelData ? modelData.color : "transparent"
            }
        }
    }
}
