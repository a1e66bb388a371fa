import QtQuick
import Brimla.GaugeKinds

// A wheel corner of the car's left side: the tyre corner (0.8 of the width), 10 dp on the brake
// towards the car (0.2), and over them the tyre pressure (0.18 of the height, centred at 0.55 of
// the width).
HeatmapCorner {
    id: root

    readonly property real share: Math.max(0, root.width - 10)

    TireCornerLeft {
        objectName: "tire_corner"
        width: root.share * 0.8
        height: root.height
        data_contexts: root.data_contexts ?? {}
        zones: root.tire_zones
        minval: root.range_min(root.tire_range, 0.0)
        maxval: root.range_max(root.tire_range, 145.0)
    }

    BrakeCorner {
        objectName: "brake_corner"
        x: root.share * 0.8 + 10
        width: root.share * 0.2
        height: root.height
        halign: "left"
        data_contexts: root.data_contexts ?? {}
        enabled: root.brake_enabled
        minval: root.range_min(root.brake_range, 0.0)
        maxval: root.range_max(root.brake_range, 1000.0)
    }

    TirePressureLabel {
        objectName: "pressure"
        width: root.width
        height: root.height * 0.18
        x: root.width * 0.55 - width / 2
        y: (root.height - height) / 2
        data_contexts: root.data_contexts ?? {}
        enabled: root.tire_pressure_enabled
    }
}
