import QtQuick
import Brimla.Uix
import Brimla.GaugeKinds

// The tyre pressure of a wheel corner: the value over its units, bold, centred, in black.
TirePressureLabelBase {
    id: root

    FieldLabel {
        objectName: "pressure_value"
        width: root.width
        height: root.height / 2
        weight: "bold"
        wrapMode: Text.NoWrap
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 4
        elide: Text.ElideNone
        color: "black"
        font.pixelSize: Math.max(1, 0.9 * height)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: root.value_text
    }

    FieldLabel {
        objectName: "pressure_units"
        y: root.height / 2
        width: root.width
        height: root.height / 2
        weight: "bold"
        wrapMode: Text.NoWrap
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 4
        elide: Text.ElideNone
        color: "black"
        font.pixelSize: Math.max(1, 0.9 * height)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: root.units
    }
}
