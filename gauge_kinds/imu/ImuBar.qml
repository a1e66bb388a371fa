import QtQuick
import Brimla.Theme
import Brimla.Uix

// One display of the IMU gauge: a bar growing from its middle towards the value's side of the
// range [-range, range] (held at the ends), with the value written on it. "right-left" mirrors it.
Item {
    id: root

    property real value: 0
    property real range: 1
    property string orientation: "left-right"
    property int precision: 2

    readonly property real fraction: Math.max(-1, Math.min(1, (isFinite(value) ? value : 0) / Math.max(1e-9, range)))
    readonly property real direction: orientation === "right-left" ? -1 : 1

    Rectangle {
        id: track
        anchors.fill: parent
        color: Qt.rgba(Theme.bg_dark.r, Theme.bg_dark.g, Theme.bg_dark.b, 0.45)
        border.color: Theme.bg_light
        border.width: 1
        radius: 2
    }

    Rectangle {
        objectName: "fill"
        readonly property real length: Math.abs(root.fraction) * (root.width / 2 - 1)
        x: root.fraction * root.direction >= 0 ? root.width / 2 : root.width / 2 - length
        y: 1
        width: length
        height: Math.max(0, root.height - 2)
        color: Theme.accent_color
    }

    Rectangle {
        x: root.width / 2
        width: 1
        height: root.height
        color: Theme.text_color
        opacity: 0.5
    }

    FieldLabel {
        objectName: "value_label"
        anchors.fill: parent
        text: (isFinite(root.value) ? root.value : 0).toFixed(root.precision)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        font.pixelSize: Math.max(1, Math.floor(root.height * 0.6))
        outline_width: 1
        outline_color: "black"
    }
}
