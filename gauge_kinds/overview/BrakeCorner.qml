import QtQuick
import Brimla.Uix
import Brimla.GaugeKinds

// The brake of a wheel corner: its band (half the corner's width, 0.3 of its height, centred)
// and beside it, towards the car, the value: a label 2.5 times the corner's width and 0.2 of its
// height whose centre stands at 2.2 of the width (`halign` "left") or at -1.2 (otherwise).
BrakeCornerBase {
    id: root

    band: brake

    BrakeHeatGauge {
        id: brake
        objectName: "brake"
        anchors.centerIn: parent
        width: root.width * 0.5
        height: root.height * 0.3
    }

    FieldLabel {
        objectName: "brake_label"
        width: root.width * 2.5
        height: root.height * 0.2
        x: root.width * (root.halign === "left" ? 2.2 : -1.2) - width / 2
        y: (root.height - height) / 2
        weight: "bold"
        wrapMode: Text.NoWrap
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 4
        elide: Text.ElideNone
        font.pixelSize: Math.max(1, 0.3 * height)
        horizontalAlignment: root.halign === "left" ? Text.AlignLeft
            : root.halign === "right" ? Text.AlignRight : Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: root.value_text
    }
}
