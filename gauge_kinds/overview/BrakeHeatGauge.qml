import QtQuick
import Brimla.Uix
import Brimla.GaugeKinds

// A brake seen from above: one band in the heat colour of its value while enabled, grey
// otherwise, under the tyre picture drawn in black.
BrakeHeatGaugeBase {
    id: root

    Rectangle {
        objectName: "brake_band"
        anchors.fill: parent
        color: root.enabled ? root.band_color : Qt.rgba(0.5, 0.5, 0.5, 1.0)
    }

    TintedImage {
        objectName: "brake_picture"
        anchors.fill: parent
        source: "qrc:/qt/qml/Brimla/GaugeKinds/overview/images/tire.png"
        tint: "black"
    }
}
