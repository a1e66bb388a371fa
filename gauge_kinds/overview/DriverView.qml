import QtQuick
import Brimla.GaugeKinds

// The driver: the helmet in grey with the heart rate over it.
Item {
    id: root

    property var data_contexts: null

    OverviewPicture {
        width: root.width
        height: root.height * 0.85
        y: (root.height - height) / 2
        picture: "helmet.png"
        tint: Qt.rgba(0.5, 0.5, 0.5, 1.0)
    }

    SensorIcon {
        objectName: "heart_rate"
        width: root.width * 0.78
        height: root.height * 0.78
        x: (root.width - width) / 2
        y: root.height * 0.65 - height / 2
        key: "heart_rate"
        data_contexts: root.data_contexts ?? {}
        picture: "heart.png"
        label_centre: 0.45
        label_height: 0.14
    }
}
