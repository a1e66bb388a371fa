import QtQuick
import Brimla.GaugeKinds

// The car with its sensors, front at the top: the rear differential, the driver, the engine
// block, the transmission and the fuel cell, drawn in this order; each takes `data_contexts`.
Item {
    id: root

    property var data_contexts: null

    component Part: Item {
        required property real share_w
        required property real share_h
        required property real centre_x
        required property real centre_y
        width: parent ? parent.width * share_w : 0
        height: parent ? parent.height * share_h : 0
        x: parent ? parent.width * centre_x - width / 2 : 0
        y: parent ? parent.height * centre_y - height / 2 : 0
    }

    Part {
        share_w: 0.38; share_h: 0.38; centre_x: 0.5; centre_y: 0.74
        SensorIcon {
            objectName: "diff_temp"
            anchors.fill: parent
            key: "diff_temp"
            data_contexts: root.data_contexts ?? {}
            picture: "front_rear_differential.png"
            label_centre: 0.54
            label_height: 0.1
        }
    }
    Part {
        share_w: 0.33; share_h: 0.24; centre_x: 0.22; centre_y: 0.5
        DriverView {
            anchors.fill: parent
            data_contexts: root.data_contexts
        }
    }
    Part {
        share_w: 0.56; share_h: 0.58; centre_x: 0.5; centre_y: 0.15
        VEngineWidget {
            objectName: "engine"
            anchors.fill: parent
            data_contexts: root.data_contexts
        }
    }
    Part {
        share_w: 0.28; share_h: 0.26; centre_x: 0.5; centre_y: 0.37
        SensorIcon {
            objectName: "trans_temp"
            anchors.fill: parent
            key: "trans_temp"
            data_contexts: root.data_contexts ?? {}
            picture: "front_rear_transmission.png"
            label_centre: 0.45
            label_height: 0.2
            font_share: 0.7
        }
    }
    Part {
        share_w: 1.0; share_h: 0.15; centre_x: 0.5; centre_y: 0.92
        SensorIcon {
            objectName: "fuel_level"
            anchors.fill: parent
            key: "fuel_level"
            data_contexts: root.data_contexts ?? {}
            picture: "fuel_cell.png"
            aspect: 2.0
            label_centre: 0.7
            label_height: 1.0
            font_share: 0.28
        }
    }
}
