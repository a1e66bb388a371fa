import QtQuick
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.Gauge

// The face of one source of the lap-time gauge: a rounded rectangle in its active colour and,
// centred on it, the time over the title.
LapTimeGaugeElementBase {
    id: root

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredHeight: 1

    function rgba(c: list<real>): color {
        return c.length >= 4 ? Qt.rgba(c[0], c[1], c[2], c[3]) : "transparent"
    }

    function alignment(align: string): int {
        if (align === "center")
            return Text.AlignHCenter
        if (align === "right")
            return Text.AlignRight
        return Text.AlignLeft
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        antialiasing: true
        color: root.rgba(root.active_color)
    }

    Item {
        anchors.centerIn: parent
        width: Math.max(0, root.width - 40)
        height: root.height

        AutoShrinkFieldLabel {
            id: time
            objectName: "time_label"
            x: 5
            width: Math.max(0, parent.width - 10)
            height: parent.height * root.time_share
            text: root.formatted_value
            color: root.rgba(root.label_color)
            font.weight: Fonts.weight("bold")
            font.pixelSize: Math.max(1, height * root.value_height_pct)
            horizontalAlignment: root.alignment(root.value_align)
        }

        FittedFieldLabel {
            objectName: "title_label"
            x: 5
            y: time.height
            width: Math.max(0, parent.width - 10)
            height: parent.height - time.height
            visible: height > 0
            text: root.title
            font.pixelSize: Math.max(1, Math.min(20, 0.9 * height))
            minimum_font_size: 8
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
