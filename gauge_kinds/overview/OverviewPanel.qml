import QtQuick
import Brimla.GaugeKinds

// One lap of the car overview, in a square centred in the panel: the car's shadow in dark grey,
// and over it, 5 dp free above and below, the left corners (front over rear), the car and the
// right corners, widths 0.2 : 0.3 : 0.2.
OverviewPanelBase {
    id: root

    corner_lf: lf
    corner_lr: lr
    corner_rf: rf
    corner_rr: rr
    car: car_view

    Item {
        id: square
        readonly property real side: Math.min(root.width, root.height)
        readonly property real column: side * 2 / 7
        readonly property real corner_height: Math.max(0, (side - 10 - 10) / 2)
        width: side
        height: side
        anchors.centerIn: parent

        OverviewPicture {
            anchors.fill: parent
            picture: "car_shadow.png"
            aspect: 256 / 384
            tint: Qt.rgba(0.2, 0.2, 0.2, 1.0)
        }

        HeatmapCornerLeft {
            id: lf
            objectName: "corner_lf"
            y: 5
            width: square.column
            height: square.corner_height
        }
        HeatmapCornerLeft {
            id: lr
            objectName: "corner_lr"
            y: 5 + square.corner_height + 10
            width: square.column
            height: square.corner_height
        }
        FrontEngineRearDriveOverview {
            id: car_view
            objectName: "car"
            x: square.column
            y: 5
            width: square.side * 3 / 7
            height: square.side - 10
        }
        HeatmapCornerRight {
            id: rf
            objectName: "corner_rf"
            x: square.side - square.column
            y: 5
            width: square.column
            height: square.corner_height
        }
        HeatmapCornerRight {
            id: rr
            objectName: "corner_rr"
            x: square.side - square.column
            y: 5 + square.corner_height + 10
            width: square.column
            height: square.corner_height
        }
    }
}
