import QtQuick
import Brimla.Theme
import Brimla.Uix
import Brimla.GaugeKinds

// The engine block: the V engine in the colour of the worst of its four sensors, and over it
// two stacks, each with its glyph (shown while one of its pair is on): engine temperature and
// coolant pressure above, oil temperature and oil pressure below.
VEngineWidgetBase {
    id: root

    property var data_contexts: null

    engine_temp: engine_temp_icon
    coolant_press: coolant_press_icon
    oil_temp: oil_temp_icon
    oil_press: oil_press_icon

    OverviewPicture {
        anchors.fill: parent
        picture: "v_engine.png"
        tint: root.tint
    }

    Column {
        id: upper
        readonly property real row: height / 4
        width: root.width * 0.8
        height: root.height * 0.24
        x: (root.width - width) / 2
        y: root.height * 0.395 - height / 2

        IconButton {
            width: upper.width
            height: upper.row
            color: "black"
            text: engine_temp_icon.enabled || coolant_press_icon.enabled ? Icons.fa("water") : ""
        }
        Item {
            width: upper.width
            height: upper.row
        }
        SensorIcon {
            id: engine_temp_icon
            objectName: "engine_temp"
            width: upper.width
            height: upper.row
            key: "engine_temp"
            data_contexts: root.data_contexts ?? {}
        }
        SensorIcon {
            id: coolant_press_icon
            objectName: "coolant_press"
            width: upper.width
            height: upper.row
            key: "coolant_press"
            data_contexts: root.data_contexts ?? {}
        }
    }

    Column {
        id: lower
        readonly property real row: height / 3
        width: root.width * 0.8
        height: root.height * 0.18
        x: (root.width - width) / 2
        y: root.height * 0.63 - height / 2

        IconButton {
            width: lower.width
            height: lower.row
            color: "black"
            text: oil_temp_icon.enabled || oil_press_icon.enabled ? Icons.fa("oil-can") : ""
        }
        SensorIcon {
            id: oil_temp_icon
            objectName: "oil_temp"
            width: lower.width
            height: lower.row
            key: "oil_temp"
            data_contexts: root.data_contexts ?? {}
        }
        SensorIcon {
            id: oil_press_icon
            objectName: "oil_press"
            width: lower.width
            height: lower.row
            key: "oil_press"
            data_contexts: root.data_contexts ?? {}
        }
    }
}
