import QtQuick
import Brimla.GaugeKinds

// The tyre corner of the car's left side: the value column, then 10 dp on the tyre (zone 0 at
// its right edge, towards the car), widths 0.5 : 0.7, heights 0.5 and 0.7, centred.
TireCornerBase {
    id: root

    halign: "right"
    tire: tyre_box.tire

    readonly property real share: Math.max(0, root.width - 10) / 1.2

    TireSideLabels {
        corner: root
        width: root.share * 0.5
        height: root.height * 0.5
        y: (root.height - height) / 2
    }

    TireBox {
        id: tyre_box
        corner: root
        direction: "right-left"
        x: root.share * 0.5 + 10
        width: root.share * 0.7
        height: root.height * 0.7
        y: (root.height - height) / 2
    }
}
