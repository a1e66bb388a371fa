import QtQuick
import Brimla.GaugeKinds

// The tyre corner of the car's right side, the mirror image of TireCornerLeft: the tyre (zone 0
// at its left edge, towards the car), then 10 dp on the value column.
TireCornerBase {
    id: root

    halign: "left"
    tire: tyre_box.tire

    readonly property real share: Math.max(0, root.width - 10) / 1.2

    TireBox {
        id: tyre_box
        corner: root
        direction: "left-right"
        width: root.share * 0.7
        height: root.height * 0.7
        y: (root.height - height) / 2
    }

    TireSideLabels {
        corner: root
        x: root.share * 0.7 + 10
        width: root.share * 0.5
        height: root.height * 0.5
        y: (root.height - height) / 2
    }
}
