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
            // A delegate being dropped with its band may meet neither.
            readonly property real whole: parent ? parent.width : 0
            x: modelData ? Math.round(modelData.left * whole) : 0
            width: modelData ? Math.round(modelData.right * whole) - x : 0
            height: parent ? parent.height : 0
            color: modelData ? modelData.color : "transparent"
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
