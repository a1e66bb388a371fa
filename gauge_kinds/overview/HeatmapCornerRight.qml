import QtQuick
import Brimla.GaugeKinds

// A wheel corner of the car's right side, the mirror image of HeatmapCornerLeft: the brake
// towards the car (0.2 of the width), 10 dp on the tyre corner (0.8), the tyre pressure centred
// at 0.45 of the width.
HeatmapCorner {
    id: root

    readonly property real share: Math.max(0, root.width - 10)

    BrakeCorner {
        objectName: "brake_corner"
        width: root.share * 0.2
        height: root.height
        halign: "right"
        data_contexts: root.data_contexts ?? {}
        enabled: root.brake_enabled
        minval: root.range_min(root.brake_range, 0.0)
        maxval: root.range_max(root.brake_range, 1000.0)
    }

    TireCornerRight {
        objectName: "tire_corner"
        x: root.share * 0.2 + 10
        width: root.share * 0.8
        height: root.height
        data_contexts: root.data_contexts ?? {}
        zones: root.tire_zones
        minval: root.range_min(root.tire_range, 0.0)
        maxval: root.range_max(root.tire_range, 145.0)
    }

    TirePressureLabel {
        objectName: "pressure"
        width: root.width
        height: root.height * 0.18
        x: root.width * 0.45 - width / 2
        y: (root.height - height) / 2
        data_contexts: root.data_contexts ?? {}
        enabled: root.tire_pressure_enabled
    }
}
