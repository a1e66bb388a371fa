import QtQuick
import Brimla.Uix
import Brimla.GaugeKinds

// A tyre seen from above: its zones as bands of equal width in their heat colours (a grey band
// without zones) under the tyre picture drawn in black, whose transparent parts let the bands
// show. Nothing is drawn for a direction it does not know.
TireHeatGaugeBase {
    id: root

    Rectangle {
        objectName: "no_zones_band"
        anchors.fill: parent
        visible: root.drawn && root.bands.length === 0
        color: Qt.rgba(0.5, 0.5, 0.5, 1.0)
    }

    Repeater {
        model: root.bands

        Rectangle {
            required property HeatBand modelData
            x: Math.round(modelData.left * parent.width)
            width: Math.round(modelData.right * parent.width) - x
            height: parent.height
            color: modelData.color
        }
    }

    TintedImage {
        objectName: "tire_picture"
        anchors.fill: parent
        visible: root.drawn
        source: "qrc:/qt/qml/Brimla/GaugeKinds/overview/images/tire.png"
        tint: "black"
    }
}
